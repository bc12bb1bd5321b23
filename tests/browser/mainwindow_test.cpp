// The main window: start-up, settings, languages, Open and the extract
// commands, driven through the menu items and tool buttons.

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include "BrowserTest.h"

using namespace browsertest;

namespace {

// The seventeen texts the language methods set, in their order.
std::vector<String> LanguageTexts(TForm1* F) {
    // The three tables below follow the same order, position for position. A control added here
    // needs its text at the same position in FormTexts, GermanTexts and EnglishTexts, or every
    // comparison of whole vectors fails.
    return {F->ToolButton1->Caption, F->ToolButton2->Caption, F->ToolButton6->Caption,
            F->ToolButton4->Hint,    F->ToolButton9->Hint,    F->ToolButton10->Hint,
            F->SpeedButton1->Hint,   F->TabSheet1->Caption,   F->Panel2->Caption,
            F->ffnen1->Caption,      F->Beenden1->Caption,    F->Extract1->Caption,
            F->ExtractAll1->Caption, F->Hilfe1->Caption,      F->Sprache1->Caption,
            F->ber1->Caption,        F->OpenDialog1->Title};
}

// These are the texts the form has when no language method has run, which happens when the ini has
// no Lang or has a value that is not recognised. They differ from GermanTexts in a few places,
// such as the tab caption without a leading blank, "S&prache" and the empty dialog title, so a
// German start can be told apart from the default. Each escape such as "\xF6" is closed as its own
// literal because a following "f" would otherwise be read as more hex digits.
const std::vector<String> FormTexts = {"&Datei",
                                       "A&ktion",
                                       "&Hilfe",
                                       "Vorhandenen Umod \xF6"
                                       "ffnen",
                                       "Auswahl extrahieren",
                                       "Alles extrahieren",
                                       "Zielordner festlegen",
                                       "Dateien",
                                       " Ziel:",
                                       "\xD6&ffnen...",
                                       "&Beenden",
                                       "&Auswahl extrahieren",
                                       "&Alles extrahieren",
                                       "&Hilfe",
                                       "S&prache...",
                                       "\xDC&ber...",
                                       ""};
// These are the texts after Lang=German at start-up or a click on Deutsch1. The last entry is the
// title of the open dialog.
const std::vector<String> GermanTexts = {"&Datei",
                                         "A&ktion",
                                         "&Hilfe",
                                         "\xD6"
                                         "ffnet einen vorhandenen Umod",
                                         "Auswahl extrahieren",
                                         "Alles extrahieren",
                                         "Legt den Zielordner fest",
                                         " Dateien",
                                         " Ziel:",
                                         "\xD6&ffnen...",
                                         "&Beenden",
                                         "Aus&wahl extrahieren",
                                         "&Alles extrahieren",
                                         "&Hilfe",
                                         "&Sprache...",
                                         "\xDC&ber...",
                                         "Umod \xF6"
                                         "ffnen..."};
// These are the texts after Lang=English at start-up or a click on English1, in the same order as
// the other two tables.
const std::vector<String> EnglishTexts = {"&File",
                                          "A&ction",
                                          "&Help",
                                          "Open an existing Umod",
                                          "Extract selection",
                                          "Extract all",
                                          "Choose a destination folder",
                                          " Files",
                                          " Dest:",
                                          "&Open...",
                                          "E&xit",
                                          "&Extract selection",
                                          "&Extract all",
                                          "&Help",
                                          "&Language...",
                                          "&About...",
                                          "Open an Umod..."};

// This is the box text when an extract command runs with an empty destination field. The tests
// expect it to follow the language chosen at start-up, not a later switch.
const String GermanError =
    "Dateien konnten nicht extrahiert werden.\r\nBitte legen Sie zuerst ein Zielverzeichnis fest.";
// This is the English form of the empty-destination text, expected only when the ini said
// Lang=English at start-up.
const String EnglishError =
    "Files can\xB4t be extracted.\r\nPlease choose first a destination folder.";
// This is the box text when Extract selection finds that the archive on disk no longer matches the
// rows listed at Open.
const String GermanChanged =
    "Datei konnte nicht extrahiert werden.\r\nDas Archiv wurde ver\xE4ndert, bitte \xF6"
    "ffnen Sie es erneut.";
// This is the English form of the changed-archive text, again chosen by the start-up language.
const String EnglishChanged =
    "File can\xB4t be extracted.\r\nThe archive has changed, please open it again.";

// Flags holds the enabled state of the list and the four extract commands. The defaulted
// operator== compares all five at once, so one QVERIFY covers them.
struct Flags {
    // The menu item and the tool button for each extract command are kept separate, so a test can
    // tell if only one of the pair is enabled.
    bool List, Extract1, ToolButton9, ExtractAll1, ToolButton10;
    bool operator==(const Flags&) const = default;
};
// The values fill the fields in declaration order, so each brace list in the tests reads as list,
// Extract1, ToolButton9, ExtractAll1, ToolButton10.
Flags FlagsOf(TForm1* F) {
    return {F->ListBox1->Enabled, F->Extract1->Enabled, F->ToolButton9->Enabled,
            F->ExtractAll1->Enabled, F->ToolButton10->Enabled};
}

// Rows copies the list box strings in display order, so tests compare order, duplicates and bytes
// exactly as the form holds them.
std::vector<String> Rows(TForm1* F) {
    std::vector<String> R;
    for (int i = 0; i < F->ListBox1->Items->Count(); ++i)
        R.push_back(F->ListBox1->Items->Strings(i));
    return R;
}

// Every path below Top, folders included.
QStringList Tree(const QString& Top) {
    // The list is sorted so that two snapshots compare equal regardless of the order the iterator
    // walks the tree. Hidden and System entries are included so that any file written shows up.
    QStringList L;
    QDirIterator It(Top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) L << It.next();
    L.sort();
    return L;
}

// ClickRow clicks the real viewport, so the selection goes through Qt's mouse handling and the
// form's own handlers instead of setting ItemIndex directly. Rows are taken as 20 pixels high, so
// Row 1 is clicked at y = 1 * 20 + 10 = 30, the middle of the second row.
void ClickRow(int Row) {
    QListWidget* View = LayerTest::View(Form1->ListBox1);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, QPoint(40, Row * 20 + 10));
}

}  // namespace

// QTest data columns of std::string and std::vector<std::string> need these metatype declarations,
// or addColumn and QFETCH do not compile.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // With no ini the form keeps its design-time state: place 0,0, the default texts, Deutsch1
    // checked, an empty destination and every list and extract control disabled until an archive
    // is open.
    void startupWithoutSettings() {
        Session S;
        S.Start();
        QCOMPARE(Form1->Left(), 0);
        QCOMPARE(Form1->Top(), 0);
        QCOMPARE(Form1->Caption(), String("Scrynex"));
        // FormTexts and not GermanTexts are expected, because no language method runs when the ini
        // has no Lang.
        QCOMPARE(LanguageTexts(Form1), FormTexts);
        QVERIFY(Form1->Deutsch1->Checked);
        QVERIFY(!Form1->English1->Checked);
        QCOMPARE(Form1->Edit1->Text(), String());
        // Nothing is enabled because no archive has been opened yet.
        QVERIFY((FlagsOf(Form1) == Flags{false, false, false, false, false}));
        QCOMPARE(Form1->ClientWidth(), 632);
        QCOMPARE(Form1->ClientHeight(), 433);
        // The page control fills the client area between the bars.
        QCOMPARE(LayerTest::Handle(Form1->PageControl1)->geometry(),
                 QRect(0, 52, 632, 433 - 52 - 19));
        QCOMPARE(Form1->ToolBar1->Width(), 632);  // the outer width at creation
        // Only the two bars and the status bar show; no menu bar.
        QVERIFY(LayerTest::Handle(Form1)->findChildren<QMenuBar*>().isEmpty());
    }

    // In the language column, "own" means the form's default texts with Deutsch1 still checked,
    // and "german" and "english" mean the texts the matching language method sets.
    void startupWithSettings_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("language");  // own, german or english
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<std::string>("dest");
        QTest::newRow("German")
            << QByteArray("[Main]\r\nDestPath=C:\\Out\r\nPosX=10\r\nPosY=20\r\nLang=German\r\n")
            << "german" << 10 << 20 << std::string("C:\\Out");
        // Bare LF line ends are read as well as CRLF. A missing DestPath leaves the field empty.
        QTest::newRow("English") << QByteArray("[Main]\nLang=English\nPosX=3\nPosY=4\n")
                                 << "english" << 3 << 4 << std::string();
        // Lang is matched case-sensitively, so "english" selects neither language and the default
        // texts stay.
        QTest::newRow("english in lower case")
            << QByteArray("[Main]\r\nLang=english\r\n") << "own" << 0 << 0 << std::string();
        // Negative positions that still leave the window on a screen are kept as read.
        QTest::newRow("negative position") << QByteArray("[Main]\r\nPosX=-120\r\nPosY=-33\r\n")
                                           << "own" << -120 << -33 << std::string();
        // A place off every screen opens where the form puts the window by
        // itself; a place partly on the screen is kept.
        QTest::newRow("off the screens, right and below")
            << QByteArray("[Main]\r\nPosX=100000\r\nPosY=100000\r\n") << "own" << 0 << 0
            << std::string();
        QTest::newRow("off the screens, left")
            << QByteArray("[Main]\r\nPosX=-100000\r\nPosY=20\r\n") << "own" << 0 << 0
            << std::string();
        QTest::newRow("off the screens, above")
            << QByteArray("[Main]\r\nPosX=30\r\nPosY=-2147483648\r\n") << "own" << 0 << 0
            << std::string();
        QTest::newRow("partly on the screen") << QByteArray("[Main]\r\nPosX=-600\r\nPosY=-400\r\n")
                                              << "own" << -600 << -400 << std::string();
        // PosX=0x1F is read as hexadecimal 31. PosY=12px does not parse as a whole and falls back
        // to 0 instead of 12.
        QTest::newRow("hexadecimal and junk") << QByteArray("[Main]\r\nPosX=0x1F\r\nPosY=12px\r\n")
                                              << "own" << 31 << 0 << std::string();
        // Keys count only inside [Main], so the DestPath under [Other] is ignored. An empty
        // DestPath gives an empty field while Lang=German still applies.
        QTest::newRow("empty destination, other sections")
            << QByteArray("[Other]\r\nDestPath=X\r\n[Main]\r\nDestPath=\r\nLang=German\r\n")
            << "german" << 0 << 0 << std::string();
        // The destination bytes reach Edit1 unchanged, high byte included.
        QTest::newRow("Windows-1252 destination")
            << QByteArray("[Main]\r\nDestPath=D:\\Spiele\\\xC4rger\r\n") << "own" << 0 << 0
            << std::string("D:\\Spiele\\\xC4rger");
    }
    // The test first checks what start-up read from the ini, then empties the field and clicks
    // Extract all to see which language the error text was fixed in.
    void startupWithSettings() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, language);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(std::string, dest);
        Session S;
        Session::WriteIni(ini);
        S.Start();
        const auto& Expected = language == "german"    ? GermanTexts
                               : language == "english" ? EnglishTexts
                                                       : FormTexts;
        QCOMPARE(LanguageTexts(Form1), Expected);
        // For "own" and "german" alike, Deutsch1 is the checked item.
        QCOMPARE(Form1->English1->Checked(), language == "english");
        QCOMPARE(Form1->Deutsch1->Checked(), language != "english");
        QCOMPARE(Form1->Left(), left);
        QCOMPARE(Form1->Top(), top);
        QCOMPARE(Form1->Edit1->Text(), dest);
        QCOMPARE(Form1->Caption(), String("Scrynex"));
        // The error text follows the language at start-up.
        Form1->Edit1->Text = "";
        // Extract all is disabled without an archive, so it is enabled by hand to reach the
        // empty-destination check.
        Form1->ExtractAll1->Enabled = true;
        Form1->ExtractAll1->Click();
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Text, language == "english" ? EnglishError : GermanError);
    }

    // With no ini at start, closing writes [Main] with DestPath, PosX, PosY and Lang in that
    // order, CRLF line ends and the field's bytes unchanged. Lang is German because Deutsch1 is
    // the checked item.
    void closeWritesTheFourKeysInOrder() {
        Session S;
        S.Start();
        Form1->Edit1->Text = "D:\\Mods \xC4";
        Form1->Left = -15;
        Form1->Top = 7;
        Form1->Beenden1->Click();
        // Beenden1 closes the window, and the write produces no message box.
        QVERIFY(!Form1->Showing());
        QCOMPARE(Session::ReadIni(),
                 QByteArray(
                     "[Main]\r\nDestPath=D:\\Mods \xC4\r\nPosX=-15\r\nPosY=7\r\nLang=German\r\n"));
        QVERIFY(S.Boxes.empty());
    }

    // Existing lines stay where they are: the comment, Lang=English and the unknown Extra key are
    // kept. Missing keys are appended at the end of [Main], before [Other], and the other section
    // is left untouched.
    void closeKeepsOtherLinesAndRestarts() {
        Session S;
        Session::WriteIni(
            "; settings\r\n[Main]\r\nLang=English\r\nExtra=1\r\n[Other]\r\nKey=Value\r\n");
        S.Start();
        Form1->Edit1->Text = "";
        Form1->Left = -40;
        Form1->Top = -30;
        Form1->Close();
        QCOMPARE(Session::ReadIni(),
                 QByteArray("; settings\r\n[Main]\r\nLang=English\r\nExtra=1\r\nDestPath=\r\n"
                            "PosX=-40\r\nPosY=-30\r\n[Other]\r\nKey=Value\r\n"));
        // The next start finds what the close left.
        delete Form2;
        delete Form1;
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        QCOMPARE(Form1->Left(), -40);
        QCOMPARE(Form1->Top(), -30);
        QCOMPARE(Form1->Edit1->Text(), String());
        QVERIFY(Form1->English1->Checked);
    }

    // The place the window came up at instead of one off the screens is the
    // one the close keeps.
    void closeAfterAnOffScreenStartSavesThePlaceShown() {
        // Neither stored place is on a screen, so the window opened at 0,0. The close overwrites
        // PosX and PosY in place with 0, keeps Lang, and appends the missing DestPath at the end.
        Session S;
        Session::WriteIni("[Main]\r\nPosX=100000\r\nPosY=-100000\r\nLang=German\r\n");
        S.Start();
        Form1->Close();
        QCOMPARE(Session::ReadIni(),
                 QByteArray("[Main]\r\nPosX=0\r\nPosY=0\r\nLang=German\r\nDestPath=\r\n"));
    }

    // A failed write still lets the window close. It produces one error box captioned "Scrynex"
    // whose text is German and names the ini path.
    void closeWhenTheSettingsCannotBeWritten() {
        Session S;
        S.Start();
        // A folder where the file should be: nothing can be written.
        QVERIFY(QDir().mkdir(Session::IniPath()));
        Form1->Close();
        // The folder is removed right after the close, so it cannot disturb the checks that follow
        // or later tests.
        QDir().rmdir(Session::IniPath());
        QVERIFY(!Form1->Showing());
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Caption, String("Scrynex"));
        QCOMPARE(S.Boxes[0].Kind, mtError);
        // The file named as Linux names it.
        QCOMPARE(S.Boxes[0].Text,
                 "In " + Utf8ToAnsi(Linux(Session::IniPath())) + " kann nicht geschrieben werden.");
    }

    // The language items switch all seventeen texts and the check marks both ways. The menu
    // captions, the form caption and the dialog filter stay as they were.
    void languageSwitch() {
        Session S;
        S.Start();
        Form1->English1->Click();
        QCOMPARE(LanguageTexts(Form1), EnglishTexts);
        QVERIFY(Form1->English1->Checked && !Form1->Deutsch1->Checked);
        // The wrapper's Checked flag and the QAction behind it have to agree, or the menu would
        // show the wrong mark.
        QVERIFY(LayerTest::Action(Form1->English1)->isChecked() &&
                !LayerTest::Action(Form1->Deutsch1)->isChecked());
        // What the language methods leave alone.
        QCOMPARE(Form1->Datei1->Caption(), String("&Datei"));
        QCOMPARE(Form1->Aktion1->Caption(), String("A&ktion"));
        QCOMPARE(Form1->Deutsch1->Caption(), String("&Deutsch"));
        QCOMPARE(Form1->English1->Caption(), String("&English"));
        QCOMPARE(Form1->Caption(), String("Scrynex"));
        // The filter is left the same in every language.
        QCOMPARE(Form1->OpenDialog1->Filter, String("Umod archive (*.umod)|*.umod"));
        Form1->Deutsch1->Click();
        QCOMPARE(LanguageTexts(Form1), GermanTexts);
        QVERIFY(Form1->Deutsch1->Checked && !Form1->English1->Checked);
        // Clicking the checked item applies its texts again.
        Form1->ToolButton1->Caption = "x";
        Form1->Deutsch1->Click();
        QCOMPARE(LanguageTexts(Form1), GermanTexts);
        // The dialog opens with the language's title; the error text stays
        // the one chosen at start-up.
        S.Open("");
        QCOMPARE(S.OpenDialogTitles.back(), String("Umod \xF6"
                                                   "ffnen..."));
        Form1->English1->Click();
        // Without an archive, Extract all is enabled by hand. After English1 the box text is still
        // German because the error text was fixed at start-up.
        Form1->ExtractAll1->Enabled = true;
        Form1->ExtractAll1->Click();
        QCOMPARE(S.Boxes.back().Text, GermanError);
        // The tab caption set by the language method reaches the real Qt tab widget, leading blank
        // included.
        QCOMPARE(LayerTest::Handle(Form1)->findChild<QTabWidget*>()->tabText(0), QString(" Files"));
    }

    // Once English is read at start-up, the English error text stays after a switch to German. The
    // box caption "Fehler" is German even so.
    void englishStartKeepsEnglishErrorText() {
        Session S;
        Session::WriteIni("[Main]\r\nLang=English\r\n");
        S.Start();
        Form1->Deutsch1->Click();
        Form1->Extract1->Enabled = true;
        Form1->Extract1->Click();
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Caption, String("Fehler"));
        QCOMPARE(S.Boxes[0].Kind, mtError);
        QCOMPARE(S.Boxes[0].Text, EnglishError);
        // Clicking a language item writes nothing, so the ini still holds only what the test
        // wrote.
        QCOMPARE(Session::ReadIni(), QByteArray("[Main]\r\nLang=English\r\n"));
    }

    void toolBarButtonsDropDownTheMenu() {
        Session S;
        S.Start();
        auto* Button = static_cast<QToolButton*>(LayerTest::Handle(Form1->ToolButton1));
        QCOMPARE(Button->text(), QString("&Datei"));
        // The tool button drops down the same QMenu object as the Datei1 item, not a copy. Datei1
        // has three entries, Öffnen first.
        QCOMPARE(Button->menu(), LayerTest::SubMenu(Form1->Datei1));
        QCOMPARE(LayerTest::SubMenu(Form1->Datei1)->actions().size(), 3);
        QCOMPARE(LayerTest::SubMenu(Form1->Datei1)->actions().at(0)->text(),
                 QString::fromUtf8("Ö&ffnen..."));
        // ToolButton6's menu has Sprache1's submenu as its first entry, so the languages are
        // reached as a submenu from that button.
        QCOMPARE(static_cast<QToolButton*>(LayerTest::Handle(Form1->ToolButton6))
                     ->menu()
                     ->actions()
                     .at(0)
                     ->menu(),
                 LayerTest::SubMenu(Form1->Sprache1));
        // Alt and the access key drop the menu down too.
        QVERIFY(QTest::qWaitForWindowActive(LayerTest::Handle(Form1)));
        // The popup runs its own event loop, which would block keyClick until the menu closes. The
        // check is therefore queued beforehand: it runs inside that loop, confirms Alt+K opened
        // Aktion1's menu, whose caption "A&ktion" gives K, and closes it.
        QTimer::singleShot(0, [] {
            QWidget* Popup = QApplication::activePopupWidget();
            QVERIFY(Popup == LayerTest::SubMenu(Form1->Aktion1));
            Popup->close();
        });
        QTest::keyClick(LayerTest::Handle(Form1), Qt::Key_K, Qt::AltModifier);
        // This waits until the popup is gone, so a menu left open cannot leak into the checks that
        // follow or later tests.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The command bar's pictures and tips.
        QVERIFY(!static_cast<QToolButton*>(LayerTest::Handle(Form1->ToolButton4))->icon().isNull());
        QCOMPARE(LayerTest::Handle(Form1->ToolButton4)->toolTip(),
                 QString::fromUtf8("Vorhandenen Umod öffnen"));
    }

    // Rows keep the archive's entry order, not a sorted one. They include the duplicate
    // Readme.txt, the forward slash in "a/b" and the high-byte name as stored.
    void openListsEveryEntryInDirectoryOrder() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        const std::vector<std::string> Names = {"Readme.txt", "System\\Core.u",
                                                "Caf\xE9\\Men\xFC.txt", "Readme.txt", "a/b"};
        S.Open(MakeArchive(Dir, "Pack.umod", Names));
        QVERIFY(S.Boxes.empty());
        QCOMPARE(Form1->Caption(), String("Scrynex - [Pack.umod]"));
        QCOMPARE(Rows(Form1), Names);
        // Every row carries the same bitmap object from Image1.
        for (int i = 0; i < Form1->ListBox1->Items->Count(); ++i)
            QCOMPARE(Form1->ListBox1->Items->Objects(i),
                     static_cast<TObject*>(Form1->Image1->Picture->Bitmap));
        // The Qt item shows the stored single-byte name converted to the matching Unicode text.
        QCOMPARE(LayerTest::View(Form1->ListBox1)->item(2)->text(),
                 QString::fromUtf8("Café\\Menü.txt"));
        // After Open the list and both Extract all controls are enabled. The selection commands
        // stay off because no row is selected, and ItemIndex is -1.
        QVERIFY((FlagsOf(Form1) == Flags{true, false, false, true, true}));
        QCOMPARE(Form1->ListBox1->ItemIndex(), -1);

        // Opening again refills from scratch; the dialog opens at the file.
        S.Open(Dir.filePath("Pack.umod"));
        QCOMPARE(Rows(Form1), Names);
        QCOMPARE(Form1->OpenDialog1->FileName, Program(Dir.filePath("Pack.umod")));
    }

    // Clicking a row enables the two selection commands, so all five flags are set before the
    // cancel and the failed open.
    void openCancelAndFailure() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Good.umod", {"One.txt", "Two.txt"}));
        ClickRow(1);
        QVERIFY((FlagsOf(Form1) == Flags{true, true, true, true, true}));

        // Cancel changes nothing: the rows, the caption, the dialog file and the selected row 1
        // are all kept.
        S.Open("");  // cancel
        QCOMPARE(Rows(Form1), (std::vector<String>{"One.txt", "Two.txt"}));
        QCOMPARE(Form1->Caption(), String("Scrynex - [Good.umod]"));
        QCOMPARE(Form1->OpenDialog1->FileName, Program(Dir.filePath("Good.umod")));
        QCOMPARE(Form1->ListBox1->ItemIndex(), 1);

        // A file that is no archive: the box of the application, the list
        // emptied, caption and flags kept.
        QFile Bad(Dir.filePath("Bad.umod"));
        QVERIFY(Bad.open(QIODevice::WriteOnly));
        Bad.write(QByteArray(64, 'x'));
        Bad.close();
        // The failed open clears the list but keeps the caption and all five enabled flags, while
        // FileName already names Bad.umod.
        S.Open(Dir.filePath("Bad.umod"));
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Caption, String("Scrynex"));
        QCOMPARE(S.Boxes[0].Kind, mtError);
        QCOMPARE(S.Boxes[0].Text, String("File is not an UMOD."));
        QVERIFY(Rows(Form1).empty());
        QCOMPARE(Form1->Caption(), String("Scrynex - [Good.umod]"));
        QVERIFY((FlagsOf(Form1) == Flags{true, true, true, true, true}));
        QCOMPARE(Form1->OpenDialog1->FileName, Program(Dir.filePath("Bad.umod")));

        // The extract commands now load the failed file and fail alike.
        Form1->Edit1->Text = Program(Dir.filePath("out"));
        Form1->ToolButton10->Click();
        QCOMPARE(S.Boxes.size(), size_t(2));
        QCOMPARE(S.Boxes[1].Text, S.Boxes[0].Text);
        QVERIFY(!QDir(Dir.filePath("out")).exists());
        // ... and the window is still usable.
        S.Open(Dir.filePath("Good.umod"));
        QCOMPARE(Rows(Form1).size(), size_t(2));
    }

    // An archive with no entries opens without a box. The selection commands stay off, and Extract
    // all runs with nothing to write and shows no box.
    void archiveWithoutEntries() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Empty.umod", {}));
        QVERIFY(S.Boxes.empty());
        QCOMPARE(Form1->ListBox1->Items->Count(), 0);
        QCOMPARE(Form1->Caption(), String("Scrynex - [Empty.umod]"));
        QVERIFY((FlagsOf(Form1) == Flags{true, false, false, true, true}));
        Form1->Edit1->Text = Program(Dir.filePath("out"));
        Form1->ExtractAll1->Click();
        QVERIFY(S.Boxes.empty());
    }

    // A trailing backslash on the destination has to lead to the same files as none.
    void extractSelection_data() {
        QTest::addColumn<QString>("suffix");  // what follows the destination folder in the field
        QTest::newRow("plain") << "";
        QTest::newRow("trailing backslash") << "\\";
    }
    // Row 1 is "System\\Core.u". Only that entry is written, and its backslash becomes a folder
    // below the destination.
    void extractSelection() {
        QFETCH(QString, suffix);
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", {"Readme.txt", "System\\Core.u", "System\\Engine.u"}));
        Form1->Edit1->Text = Program(Dir.filePath("out")) + suffix.toStdString();
        ClickRow(1);
        QVERIFY(Form1->Extract1->Enabled && Form1->ToolButton9->Enabled);
        Form1->ToolButton9->Click();
        QVERIFY(S.Boxes.empty());
        QCOMPARE(Contents(Dir.filePath("out/System/Core.u")), QByteArray("data of System\\Core.u"));
        QVERIFY(!QFile::exists(Dir.filePath("out/Readme.txt")));
        QVERIFY(!QFile::exists(Dir.filePath("out/System/Engine.u")));
    }

    // The second Open clears the selection but leaves Extract1 enabled from the earlier click.
    // With ItemIndex -1, Extract selection writes nothing and shows no box.
    void extractSelectionWithoutSelectedRow() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        const QString Archive = MakeArchive(Dir, "Pack.umod", {"Readme.txt"});
        S.Open(Archive);
        ClickRow(0);
        S.Open(Archive);  // refilled, no row selected, commands stay enabled
        QVERIFY(Form1->Extract1->Enabled);
        Form1->Edit1->Text = Program(Dir.filePath("out"));
        Form1->Extract1->Click();
        QVERIFY(S.Boxes.empty());
        QVERIFY(!QFile::exists(Dir.filePath("out/Readme.txt")));
    }

    // The archive is replaced on disk between Open and Extract selection: the
    // row no longer names entry i, so nothing is written anywhere.
    void extractSelectionAfterTheArchiveChanged_data() {
        // The archive is rewritten after a row is selected. The row index and the row text then no
        // longer match the archive.
        QTest::addColumn<std::vector<std::string>>("opened");
        QTest::addColumn<std::vector<std::string>>("now");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("english");
        // Row 3 is beyond the single entry the archive now holds.
        QTest::newRow("five entries, now one")
            << std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}
            << std::vector<std::string>{"a.txt"} << 3 << false;
        // Only the name differs here, and the English start selects the English changed text. With
        // the destination at a/b/out, a path built from the old row text would resolve to a/x
        // inside Dir and show up in the tree comparison.
        QTest::newRow("row text left from another archive")
            << std::vector<std::string>{"..\\..\\x"} << std::vector<std::string>{"x"} << 0 << true;
        // The count is the same and the name differs only in case, so the match has to be
        // case-sensitive to find the change.
        QTest::newRow("same count, other name")
            << std::vector<std::string>{"a.txt", "b.txt"}
            << std::vector<std::string>{"a.txt", "B.txt"} << 1 << false;
    }
    void extractSelectionAfterTheArchiveChanged() {
        QFETCH(std::vector<std::string>, opened);
        QFETCH(std::vector<std::string>, now);
        QFETCH(int, row);
        QFETCH(bool, english);
        QTemporaryDir Dir;
        // a/b exists before the snapshot, so any new file or folder written anywhere below Dir
        // shows as a difference.
        QVERIFY(QDir().mkpath(Dir.filePath("a/b")));
        Session S;
        if (english) Session::WriteIni("[Main]\r\nLang=English\r\n");
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", opened));
        ClickRow(row);
        QCOMPARE(Form1->ListBox1->ItemIndex(), row);
        MakeArchive(Dir, "Pack.umod", now);
        // The snapshot is taken after the rewrite and before the extract, so only what Extract
        // selection writes can differ.
        const QStringList Before = Tree(Dir.path());
        Form1->Edit1->Text = Program(Dir.filePath("a/b/out"));
        Form1->Extract1->Click();
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Caption, String("Fehler"));
        QCOMPARE(S.Boxes[0].Kind, mtError);
        QCOMPARE(S.Boxes[0].Text, english ? EnglishChanged : GermanChanged);
        QCOMPARE(Tree(Dir.path()), Before);
    }

    // Every path a message shows is a Linux path, "/" throughout, in the
    // texts the messages always had.
    void pathsInMessagesAreLinuxPaths() {
        // Both boxes must show paths with "/" and no backslash, as Linux gives them and as
        // Utf8ToAnsi converts them.
        QTemporaryDir Dir;
        Session S;
        S.Start();
        const QString Missing = Dir.filePath("arc/missing.umod");
        // The folder arc does not exist, so opening fails with box 0 and the list keeps nothing
        // from it.
        S.Open(Missing);
        S.Open(MakeArchive(Dir, "Pack.umod", {"Readme.txt"}));
        // A destination that is a file: no file can be made below it.
        QFile Blocker(Dir.filePath("dest"));
        QVERIFY(Blocker.open(QIODevice::WriteOnly));
        Blocker.close();
        Form1->Edit1->Text = Program(Dir.filePath("dest"));
        Form1->ExtractAll1->Click();
        QCOMPARE(S.Boxes.size(), size_t(2));
        QCOMPARE(S.Boxes[0].Text, "Datei " + Utf8ToAnsi(Linux(Missing)) +
                                      " kann nicht ge\xF6"
                                      "ffnet werden.");
        const String Create = "Datei " + Utf8ToAnsi(Linux(Dir.filePath("dest/Readme.txt"))) +
                              " kann nicht erstellt werden";
        // The create message is matched by find because more text follows the quoted part. On
        // failure its text is printed.
        QVERIFY2(S.Boxes[1].Text.find(Create) != String::npos, S.Boxes[1].Text.c_str());
        // The path inside the message was joined from the field and the entry name, yet no
        // backslash may appear anywhere in it.
        QCOMPARE(S.Boxes[1].Text.find('\\'), String::npos);
    }

    // Backslashes in entry names become nested folders. The high-byte name is found on disk under
    // its UTF-8 name.
    void extractAllRecreatesFolders() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        const std::vector<std::string> Names = {"Readme.txt", "System\\Core.u",
                                                "Maps\\Deep\\D\xFCne.unr"};
        S.Open(MakeArchive(Dir, "Pack.umod", Names));
        Form1->Edit1->Text = Program(Dir.filePath("out"));
        Form1->ExtractAll1->Click();
        QVERIFY(S.Boxes.empty());
        QCOMPARE(Contents(Dir.filePath("out/Readme.txt")), QByteArray("data of Readme.txt"));
        QCOMPARE(Contents(Dir.filePath("out/System/Core.u")), QByteArray("data of System\\Core.u"));
        QCOMPARE(Contents(Dir.filePath(QString::fromUtf8("out/Maps/Deep/Düne.unr"))),
                 QByteArray("data of Maps\\Deep\\D\xFCne.unr"));
    }

    void emptyDestination_data() {
        QTest::addColumn<bool>("all");
        QTest::newRow("extract selection") << false;
        QTest::newRow("extract all") << true;
    }
    // The working folder is set to Dir, so a relative write would land in Dir and show in the
    // final listing.
    void emptyDestination() {
        QFETCH(bool, all);
        QTemporaryDir Dir;
        CurrentFolder Here(Dir.path());
        Session S;
        S.Start();
        const QString Archive = MakeArchive(Dir, "Pack.umod", {"Readme.txt"});
        S.Open(Archive);
        ClickRow(0);
        // The field is tested before the archive is touched.
        QVERIFY(QFile::remove(Archive));
        Form1->Edit1->Text = "";
        (all ? Form1->ExtractAll1 : Form1->Extract1)->Click();
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Caption, String("Fehler"));
        QCOMPARE(S.Boxes[0].Text, GermanError);
        QCOMPARE(S.Boxes[0].Kind, mtError);
        // Nothing is created, not even in the working folder.
        QCOMPARE(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Two blanks count as a destination, not as empty. The file is written below a folder named by
    // those two blanks, relative to the working folder.
    void blankDestinationIsPassedOn() {
        QTemporaryDir Dir;
        CurrentFolder Here(Dir.path());
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", {"Readme.txt"}));
        ClickRow(0);
        Form1->Edit1->Text = "  ";
        Form1->Extract1->Click();
        // Relative to the working folder: the file system's decision.
        QVERIFY(S.Boxes.empty());
        QCOMPARE(Contents(Dir.filePath("  /Readme.txt")), QByteArray("data of Readme.txt"));
    }

    // The default box adds a period after a final letter, digit, question mark or high byte. It
    // adds none after a period, exclamation mark, parenthesis, comma, hyphen or blank, or when the
    // message is empty.
    void defaultErrorBox_data() {
        QTest::addColumn<std::string>("message");
        QTest::addColumn<std::string>("shown");
        QTest::newRow("letter") << std::string("Bad archive") << std::string("Bad archive.");
        QTest::newRow("digit") << std::string("Error 5") << std::string("Error 5.");
        QTest::newRow("question mark") << std::string("Why?") << std::string("Why?.");
        QTest::newRow("period") << std::string("Done.") << std::string("Done.");
        QTest::newRow("exclamation mark") << std::string("Stop!") << std::string("Stop!");
        QTest::newRow("parenthesis") << std::string("(x)") << std::string("(x)");
        QTest::newRow("comma") << std::string("a,") << std::string("a,");
        QTest::newRow("hyphen") << std::string("a-") << std::string("a-");
        QTest::newRow("blank") << std::string("a ") << std::string("a ");
        QTest::newRow("high byte") << std::string("Gr\xFC\xDF") << std::string("Gr\xFC\xDF.");
        QTest::newRow("empty") << std::string() << std::string();
    }
    // A handler that throws during a click is caught on Qt's side of the click. It becomes one
    // error box captioned "Scrynex" and does not escape the event.
    void defaultErrorBox() {
        QFETCH(std::string, message);
        QFETCH(std::string, shown);
        Session S;
        // A failure inside a handler that Qt runs for a click.
        TMenuItem Item(nullptr);
        Item.OnClick = [&](TObject*) { throw Exception(message); };
        // Triggering the QAction goes through Qt's signal path, just as a real click does, instead
        // of calling OnClick directly.
        LayerTest::Action(&Item)->trigger();
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Caption, String("Scrynex"));
        QCOMPARE(S.Boxes[0].Text, shown);
        QCOMPARE(S.Boxes[0].Kind, mtError);
    }
};

// The test class is declared in this .cpp file, so the moc output for it is included at the end.
BROWSER_TEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
