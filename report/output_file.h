// How the report writes its files: the pictures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Makes `path` a new regular file holding `content`: written under a temporary name in the same
// folder, then renamed over the old entry. A symlink or a hard link at `path` is replaced, never
// written through, so the file it led to (an input, structure.dxf, anything outside the folder)
// keeps its bytes, and a reader never sees a half-written picture. A file that cannot be
// written ends the run with status 1.
void ReplaceFile(const std::string& path, const std::string& content);
// The same, with the content in parts, written one after the other.
void ReplaceFile(const std::string& path, const std::vector<std::string_view>& parts);
