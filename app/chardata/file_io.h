#pragma once
// Writing whole files: a user's files safely, work files quickly. Reading the one setting
// of a small settings file.

#include <QByteArray>
#include <QString>
#include <optional>

// Writes to a temporary file beside path and renames it over path once the data is on
// disk, so a full disk or a crash never leaves a half-written file. Returns an error
// text naming the file, empty on success.
QString write_file_when_complete(const QString& path, const QByteArray& bytes);

// Creates or truncates path and writes the bytes. For work files that the program
// rewrites freely; no wait for the disk.
QString write_work_file(const QString& path, const QByteArray& bytes);

// The setting "key=value" of a small settings file (a line or two; only its first 4 KiB
// are read): the value of the first line naming the key, trimmed. No value when the file
// does not exist, cannot be read (error names the file and why) or has no such line.
struct SettingLine {
  bool exists = false;
  QString error;
  std::optional<QByteArray> value;
};
SettingLine read_setting_line(const QString& path, const QByteArray& key);
