// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file and select-folder dialogs open in the folder used last in this run, else in the
// home folder, never in the process's working folder; they leave nothing behind in the user's configuration.
#include "ui/common/u_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quillmap;

class TestFileDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir FScratch;
    TFileDialogs FDialogs;

    // Opens the real dialog and gives the folder it shows; answers it with answer (a path), or
    // closes it unanswered when answer is empty.
    QString FolderShownBy(bool selectFolder, bool save = false, const QString& answer = QString())
    {
        QString shown = QStringLiteral("(no dialog)");
        QTimer::singleShot(0, qApp, [&shown, answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                    shown = QDir(dialog->directory()).absolutePath();
                    if (answer.isEmpty()) {
                        dialog->reject();
                    } else {
                        dialog->selectFile(answer);
                        static_cast<QDialog*>(dialog)->accept();
                    }
                }
            }
        });
        const QString given =
            save ? FDialogs.AskSaveFile(nullptr, QStringLiteral("Save"), QStringLiteral("PDF files (*.pdf)"),
                                        QStringLiteral("sheet.pdf"))
            : selectFolder
                ? FDialogs.AskFolder(nullptr, QStringLiteral("Folder"))
                : FDialogs.AskOpenFile(nullptr, QStringLiteral("File"), QStringLiteral("Text files (*.txt)"));
        [&] { QCOMPARE(given, answer); }();
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FScratch.isValid());
        // A working folder that is neither home nor used: the dialogs must not open there.
        QDir::setCurrent(FScratch.path());
    }

    void firstDialogOpensAtHome()
    {
        QCOMPARE(FDialogs.StartFolder(), QDir::homePath());
        QCOMPARE(FolderShownBy(false), QDir(QDir::homePath()).absolutePath());
        QCOMPARE(FolderShownBy(true), QDir(QDir::homePath()).absolutePath());
    }

    void lastFolderOfThisRun_data()
    {
        QTest::addColumn<bool>("folderDialog");
        QTest::addColumn<QString>("answer"); // under the scratch folder
        QTest::addColumn<QString>("next");
        QTest::newRow("a file chosen") << false << "imports/layout4.txt"
                                       << "imports";
        QTest::newRow("a folder chosen") << true << "exports"
                                         << "exports";
        QTest::newRow("cancelled keeps the last") << true << ""
                                                  << "exports";
    }
    void lastFolderOfThisRun()
    {
        QFETCH(bool, folderDialog);
        QFETCH(QString, answer);
        QFETCH(QString, next);
        QDir(FScratch.path()).mkpath(QStringLiteral("imports"));
        QDir(FScratch.path()).mkpath(QStringLiteral("exports"));
        QFile file(FScratch.path() + QStringLiteral("/imports/layout4.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The answer of the row before stays remembered: rows run in order, "exports" is set first.
        if (QTest::currentDataTag() == QLatin1String("cancelled keeps the last"))
            FDialogs.Remember(FScratch.path() + QStringLiteral("/exports"), true);
        const QString path = answer.isEmpty() ? QString() : FScratch.path() + u'/' + answer;
        FolderShownBy(folderDialog, false, path);
        const QString expected = FScratch.path() + u'/' + next;
        QCOMPARE(FDialogs.StartFolder(), expected);
        QCOMPARE(FolderShownBy(!folderDialog), expected);
    }

    // The program keeps no state of its own: Qt's dialog would keep its history, sizes and last folder
    // in the configuration folder (QtProject.conf).
    void dialogsLeaveNoStateBehind()
    {
        FolderShownBy(false);
        FolderShownBy(true);
        FolderShownBy(false, true);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(config.startsWith(QDir::homePath() + u'/'));
        QCOMPARE(QDir(QDir::homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void vanishedFolderFallsBackToHome()
    {
        const QString gone = FScratch.path() + QStringLiteral("/gone");
        QDir().mkpath(gone);
        FDialogs.Remember(gone, true);
        QDir(gone).removeRecursively();
        QCOMPARE(FDialogs.StartFolder(), QDir::homePath());
    }
};

int main(int argc, char* argv[])
{
    // A home of the test's own, set before anything reads it, so it shows what a dialog leaves there.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    QApplication app(argc, argv);
    TestFileDialogs test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_file_dialogs.moc"
