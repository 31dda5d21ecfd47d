// build_package packs the program folder into the installer's package:
//   index.dat     one 524-byte record per file (folder, name, size)
//   filepack.dat  the files' contents back to back in index order
// The main program goes in under the product's program file name and the installer itself
// under the name of the uninstall program, so that an installation can remove itself.
//
// Usage: build_package <program folder> <main program file name> <installer> <output folder>

#include "package/package_writer.h"
#include "setup/profile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    std::fprintf(stderr,
                 "usage: build_package <program folder> <main program file name> <installer> "
                 "<output folder>\n");
    return 2;
  }
  const QString program_dir = args[1];
  const QString main_program = args[2];
  const QString installer = args[3];
  const QString output_dir = args[4];
  const ProductProfile& profile = scrivano_profile();

  if (!QFileInfo(program_dir + u'/' + main_program).isFile()) {
    std::fprintf(stderr, "build_package: %s is missing\n",
                 qPrintable(program_dir + u'/' + main_program));
    return 1;
  }
  std::vector<package_builder::PackageEntry> entries =
      package_builder::folder_entries(program_dir, {{main_program, profile.program_file}});
  entries.push_back({QString(), profile.uninstall_program, installer});

  const package_builder::WriteResult result = package_builder::write_package(entries, output_dir);
  if (!result.error.isEmpty()) {
    std::fprintf(stderr, "build_package: %s\n", qPrintable(result.error));
    return 1;
  }
  std::printf("build_package: %s, %zu files\n",
              result.written ? "package written" : "package up to date", entries.size());
  return 0;
}
