/*
 * Measures an open device's next line against a minimum length.
 */
#include "shell/text_list.h"

#include <QByteArray>

bool text_list_first_line_ok(QIODevice& file) {
  // Counts bytes, not characters; an empty or failed read gives 0.
  return file.readLine().trimmed().size() >= kTextListMinimumLine;
}
