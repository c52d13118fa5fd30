// The study run for the report: its values solved, and its pictures drawn beside the report's.
#pragma once

#include "options.h"
#include "picture.h"
#include "study.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Pictures drawn at once, each in a thread of its own as soon as it is added; what a picture
// draws must stay as it is until it is written. Each thread writes its file once the files are
// opened, one thread at a time, so that a file that cannot be written ends the run once, with
// status 1, and only after the work that reads the model is done.
class Pictures {
public:
    // `draw` returns the document, and sets its argument to what standard error is to say of
    // it, if anything. Returns the picture's place, for Again.
    size_t Add(const std::string& file, std::function<std::string(std::string&)> draw);
    // A picture of several pages: the first is `file`, page k the same name with "-k" before
    // its extension (influence-2.svg).
    size_t AddPages(const std::string& file,
                    std::function<std::vector<std::string>(std::string&)> draw);
    // Another file with the document of the picture at `place`, written by Write.
    void Again(const std::string& file, size_t place);
    // From now on the drawn pictures are written.
    void Open();
    // Opens, waits for every picture to be written, then writes the copies.
    void Write();
    // Once written: the files of the picture first written to `file`, its pages in order;
    // `file` alone where no picture was.
    std::vector<std::string> Pages(const std::string& file) const;
    ~Pictures();

private:
    std::vector<std::unique_ptr<std::vector<std::string>>> documents_;
    std::vector<std::string> files_; // the first page's, per document
    std::vector<std::pair<std::string, size_t>> again_;
    std::vector<std::thread> drawing_;
    std::mutex writing_; // one file written at a time
    std::condition_variable opened_;
    bool open_ = false;
};

// NAME.svg beside the report's picture, or STEM-NAME.svg beside the one --output named; bad
// usage where that is the report's own picture or a file the report reads.
std::string PictureFile(const Options& options, const std::string& name);

// What a case's or combination's picture and sections call it: "load case dead (dead.txt)",
// "combination ULS = 1.35*dead+1.5*snow".
std::string Caption(const LoadCase& c);

// Everything the study options ask for, solved into `study` (empty without those options), and
// the pictures added to `pictures` with the report's own `picture` of `results` first: one per
// case and combination, the envelope and the influence lines. They draw from `study`, which
// must outlive `pictures`.
void RunStudy(const Options& options, const Results& results, const PictureInfo& picture,
              Study& study, Pictures& pictures);
