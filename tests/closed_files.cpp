// The six streams for programs that run single stages in process: never opened, so nothing is
// read from or written into the folder they run in. A test that wants a stage's file opens
// the stream on a scratch file of its own.
#include "messages.h"
#include "model.h"

const char* const ProgramName = "planetruss";

std::ifstream mems, nods, lds, sup;
std::ofstream Picy, Tension;
int memsErrno, nodsErrno, ldsErrno, supErrno, PicyErrno, TensionErrno;
