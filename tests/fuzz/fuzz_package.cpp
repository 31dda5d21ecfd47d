// The installer's package: "index.dat" and "filepack.dat" unpacked into an install folder,
// as the installer's worker does. Every file it writes must lie inside the install folder,
// and uninstall.dat must list only such files.
//
// Input: the index and the package as two parts (fuzz_support.h).

#include "fuzz_support.h"
#include "setup/depackaging.h"
#include "setup/package_index.h"

#include <QDirIterator>

namespace {

class Quiet : public installer::UnpackObserver {
 public:
  void message(const QString&) override {}
};

void body(const uint8_t* data, size_t size) {
  const fuzz::TwoParts parts = fuzz::split_two(data, size);
  const QString installer_dir = fuzz::work_folder() + QStringLiteral("installer/");
  const QString destination = fuzz::work_folder() + QStringLiteral("dest");
  QDir().mkpath(installer_dir);
  fuzz::write_file(QStringLiteral("installer/index.dat"), parts.first);
  fuzz::write_file(QStringLiteral("installer/filepack.dat"), parts.second);

  installer::UnpackRequest request;
  request.installer_dir = installer_dir;
  request.destination = destination;
  request.install_subfolder = QStringLiteral("mvtech/scrivano/");
  Quiet quiet;
  const installer::UnpackResult result = installer::depackaging(request, quiet);

  // Nothing lands beside the install folder.
  const QStringList beside =
      QDir(destination)
          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  if (!beside.isEmpty() && beside != QStringList{QStringLiteral("mvtech")}) std::abort();
  for (const QString& path : result.installed)
    if (!installer::lies_inside(result.install_folder, path)) std::abort();
  // The list of installed files holds exactly their paths: no entry overwrites it.
  if (!result.install_folder.isEmpty()) {
    QFile list(result.install_folder + installer::kUninstallList);
    if (list.open(QIODevice::ReadOnly)) {
      QByteArray expected;
      for (const QString& path : result.installed)
        expected += (path + QStringLiteral("\r\n")).toUtf8();
      if (list.readAll() != expected) {
        std::fprintf(stderr, "==fuzz== package: uninstall.dat does not list the installed files\n");
        std::abort();
      }
    }
  }
  QDir(destination).removeRecursively();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::run("package", data, size, fuzz::kPackagePerByte, fuzz::kFixedBytes, body);
  return 0;
}
