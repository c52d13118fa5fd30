// planetruss-report: what planetruss computes but does not write, for the truss in a folder:
// displacements, reactions, an equilibrium check, the warnings, a mechanism's motion and a
// picture of the forces. It reads the same input with the same stages and never writes
// planetruss's files or its inputs. Its exit status tells a script whether the results can be
// trusted: 3 when a warning says they cannot.
#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "picture.h"
#include "report.h"
#include "results.h"
#include "run.h"

#include <cerrno>
#include <cstring>
#include <iostream>

const char* const ProgramName = "planetruss-report";

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    WarningSeen = CollectWarning;
    CountLimitSeen = CountLimitFailed;
    CheckFolder(options.folder);
    OpenInputs(options.folder);
    ReadInput();
    Analyse();
    const Results results = GatherResults(options.folder);
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{InFolder(options.folder, (options.picture + ".svg").c_str()),
                              chosen ? ChooseMagnification(results) : options.magnify, chosen};
    WritePicture(results, picture);
    if (options.json)
        WriteJsonReport(std::cout, results, picture);
    else
        WriteTextReport(std::cout, results, picture);
    std::cout.flush();
    if (!std::cout)
        Fail(std::string("standard output: cannot be written: ") + std::strerror(errno));
    return results.untrusted ? 3 : 0;
}
