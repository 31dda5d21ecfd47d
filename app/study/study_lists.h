#pragma once
// The lists a learner adds to the study in one step (study-lists.txt in the program
// folder, made from Unihan at build time): an id, a tab, the characters, one list a line;
// lines that begin with "#" are comments.

#include <QString>
#include <vector>

namespace study {

struct StudyList {
  QString id;                       // "tgh1", "hk1" .. "hk6", "frequent", "big5"
  std::vector<QString> characters;  // one character (code point) each, in the list's order
};

struct StudyListsRead {
  std::vector<StudyList> lists;
  QString error;  // the file and the line that could not be read; no lists then
};

StudyListsRead read_study_lists(const QString& path);

// The characters of a text, each once, in their first order: what a pasted lesson adds.
// Only CJK ideographs count.
std::vector<QString> characters_of_text(const QString& text);

}  // namespace study
