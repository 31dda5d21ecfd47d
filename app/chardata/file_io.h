#pragma once
// Writing whole files: a user's files safely, work files quickly. (The settings files of
// "key=value" lines are read by settings/settings_file.h.)

#include <QByteArray>
#include <QString>

// Writes to a temporary file beside path and renames it over path once the data is on
// disk, so a full disk or a crash never leaves a half-written file. Returns an error
// text naming the file, empty on success.
QString write_file_when_complete(const QString& path, const QByteArray& bytes);

// Creates or truncates path and writes the bytes. For work files that the program
// rewrites freely; no wait for the disk.
QString write_work_file(const QString& path, const QByteArray& bytes);
