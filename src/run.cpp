/*
 * Drives the stages, which hand their results on through the shared model globals, so each call
 * relies on those before it.
 */
#include "run.h"

#include "analysis.h"
#include "drawing.h"
#include "input.h"
#include "messages.h"
#include "model.h"
#include "soundness.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// A closed stream that failed lost some of what was written to it.
void CheckWritten(const std::ofstream& out, const char* name, int openerrno)
{
    if (!out.fail())
        return;
    Fail(std::string(name) + ": " +
         (openerrno != 0 ? "cannot be created: " : "cannot be written: ") +
         std::strerror(openerrno != 0 ? openerrno : errno));
}

} // namespace

void Analyse()
{
    AssembleStiffness();
    CheckMembers();
    ApplyRestraints();
    CheckFreeDofs();
    SolveDisplacements();
    // Sets Mechanism, which the next check reads to skip displacements that are not valid.
    CheckStability();
    CheckSmallDisplacements();
    CheckTensions();
    CheckDrawing();
}

void Run()
{
    ReadInput();
    Analyse();
    WriteTensions();
    // Closing flushes the buffer, so a failure of the last write also shows in the stream's state
    // below.
    Tension.close();
    CheckWritten(Tension, "MemberTensions.txt", TensionErrno);
    DrawStructure();
    CheckWritten(Picy, "structure.dxf", PicyErrno);
    Say("dxf file written, end of program.\n");
}
