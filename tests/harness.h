// Runs the built program in a fresh temporary folder and collects what it leaves.
#pragma once

#include "output_files.h"

#include <map>
#include <string>
#include <vector>

// File name to contents; a file left out is absent from the folder.
using Files = std::map<std::string, std::string>;

struct Outcome {
    int status = -1;
    std::string out, err;
    bool tensionsExist = false, dxfExists = false;
    std::string tensions, dxf;
};

// Runs planetruss with the given files, after a shell step run in the folder where one is given
// (such as making a folder in place of an output file), with the given arguments.
Outcome RunTruss(const Files& files, const std::string& prepare = "", const std::string& args = "");

// The same with another build of the program.
Outcome RunProgram(const std::string& program, const Files& files);

// The closing line of a complete run, and the start of every warning.
extern const std::string Closing;
extern const std::string W;

// The files with one of them replaced, or left out.
Files With(Files files, const std::string& name, const std::string& text);
Files Without(Files files, const std::string& name);

// The four input files of a folder, such as one of the examples.
Files InputFiles(const std::string& folder);

// A small triangle on a pin and a roller under one vertical load: valid input to vary.
Files Triangle();

// One DXF record: its entity type and its group pairs in file order.
struct Record {
    std::string type;
    std::vector<std::pair<int, std::string>> groups;
    std::string Value(int code) const;
    double Number(int code) const;
};

// The records between the opening and the closing; checks the framing and the pairing.
std::vector<Record> DxfRecords(const std::string& dxf);

// The records of one type on one layer, in file order: the k-th member line of a layer is
// member k's, the TEXT records give the member numbers before the node numbers.
std::vector<Record> Select(const std::vector<Record>& records, const std::string& type,
                           const std::string& layer);

std::vector<std::string> Lines(const std::string& text);

// A path inside this process's own scratch folder, made on first use and removed at exit, so
// that no test writes into the folder it runs in.
std::string ScratchPath(const std::string& name);
