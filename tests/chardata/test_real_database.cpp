#include <QtTest>
class Stub : public QObject { Q_OBJECT private slots: void placeholder() {} };
QTEST_GUILESS_MAIN(Stub)
#include "test_real_database.moc"
