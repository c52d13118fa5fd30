// planetruss-report: what planetruss computes but does not write, for the truss in a folder:
// displacements, reactions, an equilibrium check, the warnings, a mechanism's motion and a
// picture of the forces. It reads the same input with the same stages and never writes
// planetruss's files or its inputs. Its exit status tells a script whether the results can be
// trusted: 3 when a warning says they cannot.
#include "html.h"
#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "output_file.h"
#include "picture.h"
#include "report.h"
#include "results.h"
#include "run.h"
#include "run_study.h"

#include <sstream>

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
    CheckPath(options.study);
    const Results results = GatherResults(options.folder);
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{
        options.picture, chosen ? ChooseMagnification(results) : options.magnify, chosen, "", {}};
    Study study;
    Pictures pictures;
    RunStudy(options, results, picture, study, pictures);
    // The report is formatted while the pictures are drawn and written, and goes out after them.
    pictures.Open();
    std::string report;
    if (options.json) {
        std::ostringstream out;
        Json json{out};
        WriteJsonReport(json, results, picture, options.style);
        WriteStudyJson(json, study);
        json.End();
        report = out.str();
    }
    Document document;
    if (!options.json || !options.html.empty()) {
        WriteTextReport(document, results, picture, options.style);
        WriteStudyText(document, study, options.style);
    }
    if (!options.json)
        report = DocumentText(document);
    pictures.Write();
    if (!options.html.empty())
        ReplaceFile(options.html, HtmlDocument(document, pictures.Written(), TextArea{}).parts);
    Say(report.c_str());
    return results.untrusted || study.untrusted ? 3 : 0;
}
