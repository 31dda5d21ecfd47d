// The platform the program runs on, and the merging of copies that reach it on two roads.

#include "platform/copy_sources.h"
#include "platform/session_platform.h"

#include <QtTest>

class SessionPlatformTest : public QObject {
  Q_OBJECT
 private slots:
  void chooses_platform_data() {
    QTest::addColumn<QString>("qpa");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("x11");
    QTest::addColumn<QString>("session_type");
    QTest::addColumn<bool>("platform_argument");
    QTest::addColumn<QString>("chosen");
    // The session is Wayland, but an X display is there as well, and that pair is what leads to
    // xcb.
    QTest::newRow("Wayland session with Xwayland") << ""
                                                   << "wayland-0"
                                                   << ":0"
                                                   << "wayland" << false << "xcb";
    QTest::newRow("WAYLAND_DISPLAY alone says Wayland") << ""
                                                        << "wayland-1"
                                                        << ":1"
                                                        << "" << false << "xcb";
    QTest::newRow("XDG_SESSION_TYPE alone says Wayland") << ""
                                                         << ""
                                                         << ":0"
                                                         << "wayland" << false << "xcb";
    QTest::newRow("X11 session") << ""
                                 << ""
                                 << ":0"
                                 << "x11" << false << "";
    QTest::newRow("X11 without session type") << ""
                                              << ""
                                              << ":0"
                                              << "" << false << "";
    // xcb talks to an X server, so a Wayland session is not enough by itself to choose it.
    QTest::newRow("Wayland without Xwayland: nothing else to run on") << ""
                                                                      << "wayland-0"
                                                                      << ""
                                                                      << "wayland" << false << "";
    // Same session as the first row, which gives xcb; only the variable differs, so the user's
    // choice outranks the session.
    QTest::newRow("user's QT_QPA_PLATFORM wins") << "wayland"
                                                 << "wayland-0"
                                                 << ":0"
                                                 << "wayland" << false << "";
    // Here the flag alone differs from the first row. The chooser learns only that the argument
    // was given, not which platform it names.
    QTest::newRow("user's -platform wins") << ""
                                           << "wayland-0"
                                           << ":0"
                                           << "wayland" << true << "";
    QTest::newRow("tests' offscreen stays") << "offscreen"
                                            << "wayland-0"
                                            << ":0"
                                            << "" << false << "";
  }
  void chooses_platform() {
    QFETCH(QString, qpa);
    QFETCH(QString, wayland);
    QFETCH(QString, x11);
    QFETCH(QString, session_type);
    QFETCH(bool, platform_argument);
    QFETCH(QString, chosen);
    // The chooser takes its facts from this struct, so a row can describe any session, whatever
    // the machine running the test has.
    platform::SessionEnvironment session;
    session.qt_qpa_platform = qpa;
    session.wayland_display = wayland;
    session.x_display = x11;
    session.xdg_session_type = session_type;
    session.platform_argument = platform_argument;
    QCOMPARE(platform::choose_qt_platform(session), chosen);
  }

  // The command line QApplication gets, from this process's environment.
  void application_arguments_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("passed");
    QTest::newRow("xcb added") << QStringList{"vemo_proj"}
                               << QStringList{"vemo_proj", "-platform", "xcb"};
    // The user's own argument leaves the list at three entries: a second -platform after it would
    // compete with the user's.
    QTest::newRow("user's -platform kept") << QStringList{"vemo_proj", "-platform", "wayland"}
                                           << QStringList{"vemo_proj", "-platform", "wayland"};
    QTest::newRow("user's --platform kept") << QStringList{"vemo_proj", "--platform", "wayland"}
                                            << QStringList{"vemo_proj", "--platform", "wayland"};
  }
  void application_arguments() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, passed);
    const QByteArray saved_qpa = qgetenv("QT_QPA_PLATFORM");
    // ApplicationArguments looks at the real environment, so the variables must be set up before
    // it is constructed. A platform already named here, such as offscreen for a test run, would
    // count as the user's choice and keep xcb from being added.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    std::vector<QByteArray> storage;
    for (const QString& argument : given) storage.push_back(argument.toUtf8());
    std::vector<char*> argv;
    // argv points into the byte arrays of storage, which must therefore stay alive and unchanged
    // while argv is in use. data() gives writable, null-terminated text, as main receives it.
    for (QByteArray& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    platform::ApplicationArguments arguments(int(given.size()), argv.data());
    // Done before the comparisons, because a failing QCOMPARE returns from the function at once
    // and would skip it.
    qputenv("QT_QPA_PLATFORM", saved_qpa);

    QStringList result;
    for (int i = 0; i < arguments.argc(); ++i) result << QString::fromUtf8(arguments.argv()[i]);
    QCOMPARE(result, passed);
    // The list must end in a null pointer like main's own, also after growing: with xcb added argc
    // is 3 and argv()[3] is null.
    QCOMPARE(arguments.argv()[arguments.argc()], nullptr);
  }

  // Reports of the two roads, in order ("x" X11, "w" Wayland), and which are new copies.
  void merges_copy_reports_data() {
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QString>("taken");  // 1 new copy, 0 the same copy again
    // The second report has the same text from the other road, so it is taken as an echo of the
    // first.
    QTest::newRow("Wayland copy, Xwayland passes it on late") << QStringList{"w字", "x字"} << "10";
    QTest::newRow("X11 copy, the compositor passes it on") << QStringList{"x字", "w字"} << "10";
    // One road repeating itself is no echo: with nothing from the other road between, each report
    // counts.
    QTest::newRow("X11 only: the same text copied again is a copy")
        << QStringList{"x字", "x字", "x字"} << "111";
    QTest::newRow("Wayland only: the same text copied again is a copy")
        << QStringList{"w字", "w字"} << "11";
    // The first two reports are a copy and its echo. After that pair x字 starts a new copy, and w字
    // is the echo of that one.
    QTest::newRow("copied again after both roads reported")
        << QStringList{"w字", "x字", "x字", "w字"} << "1010";
    // x你 echoes w你. x字 comes after 字 was replaced, so it no longer matches the latest copy and
    // counts as new, late as it is.
    QTest::newRow("late report of a text already replaced")
        << QStringList{"w字", "w你", "x你", "x字"} << "1101";
    QTest::newRow("first report of all") << QStringList{"x好"} << "1";
    QTest::newRow("empty clipboard, then the same on the other road")
        << QStringList{"x", "w"} << "10";
  }
  void merges_copy_reports() {
    QFETCH(QStringList, reports);
    QFETCH(QString, taken);
    // The answer depends on the reports before, so one object sees the whole row in order, and
    // each row starts with a new one.
    platform::CopySources sources;
    QString result;
    for (const QString& report : reports) {
      const auto source =
          report.startsWith(u'x') ? platform::CopySource::x11 : platform::CopySource::wayland;
      // The first letter only names the road; the text compared is what follows it, which for "x"
      // alone is empty.
      result += sources.is_new_copy(source, report.mid(1)) ? u'1' : u'0';
    }
    QCOMPARE(result, taken);
  }
};

// The guiless main creates a QCoreApplication, which loads no platform plugin, so the test needs
// no display and its changes to the environment do not affect its own start.
QTEST_GUILESS_MAIN(SessionPlatformTest)
#include "test_session_platform.moc"
