// planetruss-report: what planetruss computes but does not write, for the truss in a folder:
// displacements, reactions, an equilibrium check, the warnings, a mechanism's motion and a
// picture of the forces. It reads the same input with the same stages and never writes
// planetruss's files or its inputs. Its exit status tells a script whether the results can be
// trusted: 3 when a warning says they cannot; and, with a member design, whether the truss
// holds: 4 when a member fails or a deflection exceeds its limit.
#include "design_report.h"
#include "html.h"
#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "output_file.h"
#include "picture.h"
#include "pictures.h"
#include "report.h"
#include "results.h"
#include "run.h"
#include "run_study.h"
#include "sizing_report.h"
#include "stability_report.h"

#include <sstream>

const char* const ProgramName = "planetruss-report";

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    WarningSeen = CollectWarning;
    CountLimitSeen = CountLimitFailed;
    CheckFolder(options.folder);
    OpenInputs(options.folder);
    ReadInput();
    Analyse();
    CheckPath(options.study);
    const Results results = GatherResults(options.folder, TakeHeldLoads());
    const bool chosen = options.magnify < 0;
    PictureInfo picture{
        options.picture, chosen ? ChooseMagnification(results) : options.magnify, chosen, "", {},
        options.page};
    DesignReport design;
    ReadDesignFile(options, results, design);
    Study study;
    RunStudy(options, results, study);
    CheckDesign(options, results, study, design);
    bool unstable = false;
    const std::vector<CriticalLoad> stability =
        options.stability ? RunStability(options, results, study, design, unstable)
                          : std::vector<CriticalLoad>{};
    // The pictures are drawn, then the report is formatted with every page of them, then the
    // pictures are written, and then the report goes out: a picture that cannot be written ends
    // the run without it.
    const std::vector<Drawn> drawn =
        DrawPictures(options, results, picture, study, stability, design);
    picture.pages = PageFiles(drawn, picture.file);
    for (const std::string& file : study.pictures)
        for (const std::string& page : PageFiles(drawn, file))
            study.pictureFiles.push_back(page);
    std::string report;
    if (options.json) {
        std::ostringstream out;
        Json json{out};
        WriteJsonReport(json, results, picture, options.style);
        WriteStudyJson(json, study);
        if (options.stability)
            StabilityJson(json, stability);
        WriteDesignJson(json, design);
        json.End();
        report = out.str();
    }
    Document document;
    if (!options.json || !options.html.empty()) {
        WriteTextReport(document, results, picture, options.style);
        WriteStudyText(document, study, options.style);
        if (options.stability)
            StabilityText(document, stability, options.style);
        WriteSizingText(document, design, options.style);
        WriteDesignText(document, design, options.style);
    }
    if (!options.json)
        report = DocumentText(document);
    WritePictures(drawn);
    WriteSizedFiles(options, results, design);
    if (!options.html.empty()) {
        PicturePages pages;
        for (const Drawn& d : drawn) {
            const std::vector<std::string> files = PageFiles(drawn, d.file);
            for (size_t k = 0; k < d.pages.size() && k < files.size(); k++)
                pages[d.file].emplace_back(files[k], d.pages[k]);
        }
        ReplaceFile(options.html, HtmlDocument(document, pages, options.page).parts);
    }
    Say(report.c_str());
    if (results.untrusted || study.untrusted || unstable)
        return 3;
    return design.result.fails() ? 4 : 0;
}
