/*
 * Fills one Study from the options, handing it on from stage to stage. Cases and moving loads are
 * optional and do not depend on each other, so hasCases and hasInfluence record which of them were
 * run. The steps that need both come last, and the list of picture files is made from whatever the
 * study then holds.
 */
#include "run_study.h"

#include "pictures.h"

namespace {

// The files RunStudy adds beside the report's picture.
std::vector<std::string> StudyPictures(const Options& options, const Study& study)
{
    std::vector<std::string> files;
    if (study.hasCases) {
        for (const LoadCase& c : study.cases)
            files.push_back(PictureFile(options, c.name));
        for (const LoadCase& c : study.combinations)
            files.push_back(PictureFile(options, c.name));
        for (const Envelope& e : study.envelopes)
            files.push_back(PictureFile(options, e.name));
    }
    if (study.hasInfluence)
        files.push_back(PictureFile(options, "influence"));
    return files;
}

// Every picture's name checked before any work is done: a bad one is bad usage.
void CheckPictureNames(const Options& options)
{
    // The paths returned are dropped: the calls are made only for the failure PictureFile raises
    // on a bad name.
    const StudyOptions& o = options.study;
    for (const CaseOption& c : o.cases)
        PictureFile(options, c.name);
    for (const CombinationOption& c : o.combinations)
        PictureFile(options, c.name);
    for (const EnvelopeOption& e : o.envelopes)
        PictureFile(options, e.name);
}

} // namespace

void RunStudy(const Options& options, const Results& results, Study& study)
{
    const StudyOptions& o = options.study;
    CheckPictureNames(options);
    study.hasCases = HasCases(o);
    if (study.hasCases) {
        study.cases = ReadCases(o, options.folder, results);
        study.combinations = CombineCases(o, study.cases);
        SolveCases(study, options.folder);
    }
    if (!o.pathNodes.empty()) {
        study.influence = InfluenceLines(o, results);
        study.hasInfluence = true;
        study.moving = MoveLoads(study.influence, o);
    }
    // These wait for MoveLoads, so that the combinations' ranges include the moving loads before
    // the envelopes are built.
    if (study.hasCases) {
        CombineMoving(study);
        BuildEnvelopes(study, o);
        HoldDownNotes(study);
    }
    study.pictures = StudyPictures(options, study);
}
