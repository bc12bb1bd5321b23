// The keyboard and the mouse on the main window's menus, list and
// destination field: access keys in the drop-downs, separators, Ctrl+click
// on the list and Alt+letter in the field.

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QWindow>

#include "BrowserTest.h"

using namespace browsertest;

namespace {

// Drops down a menu with Alt and its button's access key; While runs while
// it is shown, with the drop-down.
void WithMenu(Qt::Key ButtonKey, const std::function<void(QMenu*)>& While) {
    // The offscreen platform leaves a closed drop-down the active window,
    // where a desktop gives the activation back to the main window.
    QApplication::setActiveWindow(LayerTest::Handle(Form1));
    QVERIFY(QTest::qWaitForWindowActive(LayerTest::Handle(Form1)));
    bool Fired = false, Ran = false;
    QTimer::singleShot(0, LayerTest::Handle(Form1), [&] {
        Fired = true;
        auto* Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        Ran = Popup != nullptr;
        if (Popup) While(Popup);
        if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
    });
    QTest::keyClick(LayerTest::Handle(Form1), ButtonKey, Qt::AltModifier);
    // The drop-down runs inside the key, and the timer inside it.
    QTRY_VERIFY(Fired);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY2(Ran, "no drop-down showed");
}

void ClickRow(int Row, Qt::KeyboardModifiers Modifiers = {}) {
    QListWidget* View = LayerTest::View(Form1->ListBox1);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Modifiers, QPoint(40, Row * 20 + 10));
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Two items share the key, the first one disabled: the key moves to each
    // in turn and back, Return chooses; a key of one item chooses it at once.
    void accessKeysCycleThroughSharedItems_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<int>("sharedKey");
        QTest::addColumn<int>("fileMenuKey");
        QTest::addColumn<int>("openKey");
        QTest::newRow("English") << QByteArray("[Main]\r\nLang=English\r\n") << int(Qt::Key_C)
                                 << int(Qt::Key_E) << int(Qt::Key_F) << int(Qt::Key_O);
        QTest::newRow("German, first run")
            << QByteArray() << int(Qt::Key_K) << int(Qt::Key_A) << int(Qt::Key_D) << int(Qt::Key_F);
    }
    void accessKeysCycleThroughSharedItems() {
        QFETCH(QByteArray, ini);
        QFETCH(int, menuKey);
        QFETCH(int, sharedKey);
        QFETCH(int, fileMenuKey);
        QFETCH(int, openKey);
        QTemporaryDir Dir;
        Session S;
        if (!ini.isEmpty()) Session::WriteIni(ini);
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", {"a.txt", "Sub\\b.txt"}));
        Form1->Edit1->Text = Program(Dir.filePath("out"));
        QVERIFY(!Form1->Extract1->Enabled);
        QVERIFY(Form1->ExtractAll1->Enabled);

        std::vector<QAction*> Seen;
        WithMenu(Qt::Key(menuKey), [&](QMenu* Menu) {
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(Menu, Qt::Key(sharedKey));
                Seen.push_back(Menu->activeAction());
            }
            QTest::keyClick(Menu, Qt::Key_Return);
        });
        QAction* Selection = LayerTest::Action(Form1->Extract1);
        QAction* All = LayerTest::Action(Form1->ExtractAll1);
        QCOMPARE(Seen, (std::vector<QAction*>{Selection, All, Selection, All}));
        QCOMPARE(Contents(Dir.filePath("out/Sub/b.txt")), QByteArray("data of Sub\\b.txt"));
        QVERIFY(S.Boxes.empty());

        // "Open" is alone with its key: the key chooses it.
        WithMenu(Qt::Key(fileMenuKey),
                 [&](QMenu* Menu) { QTest::keyClick(Menu, Qt::Key(openKey)); });
        QCOMPARE(S.OpenDialogTitles.size(), size_t(2));
    }

    void separatorsAreBareLines() {
        Session S;
        S.Start();
        int Separators = 0;
        for (TMenuItem* Menu : {Form1->Datei1, Form1->Aktion1, Form1->Hilfe1})
            for (QAction* A : LayerTest::SubMenu(Menu)->actions())
                if (A->isSeparator()) {
                    ++Separators;
                    QCOMPARE(A->text(), QString());
                }
        QCOMPARE(Separators, 2);
    }

    // Ctrl+click on the selected row keeps it selected; on another row it
    // moves the selection there, as a plain click does.
    void ctrlClickKeepsTheSelection() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", {"a.txt", "b.txt", "c.txt"}));
        Form1->Edit1->Text = Program(Dir.filePath("out"));
        ClickRow(1);
        ClickRow(1, Qt::ControlModifier);
        QCOMPARE(Form1->ListBox1->ItemIndex(), 1);
        QVERIFY(Form1->ListBox1->Selected(1));
        ClickRow(2, Qt::ControlModifier);
        QCOMPARE(Form1->ListBox1->ItemIndex(), 2);
        QVERIFY(!Form1->ListBox1->Selected(1));
        Form1->Extract1->Click();
        QCOMPARE(Contents(Dir.filePath("out/c.txt")), QByteArray("data of c.txt"));
        QVERIFY(S.Boxes.empty());
    }

    // Alt+A is no access key in English: the field keeps its text, while a
    // plain key still types.
    void altLetterDoesNotTypeIntoTheField() {
        Session S;
        Session::WriteIni("[Main]\r\nLang=English\r\nDestPath=C:\\Out\r\n");
        S.Start();
        QVERIFY(QTest::qWaitForWindowActive(LayerTest::Handle(Form1)));
        LayerTest::Handle(Form1->Edit1)->setFocus();
        QTRY_VERIFY(LayerTest::Handle(Form1->Edit1)->hasFocus());
        QWindow* Window = LayerTest::Handle(Form1)->windowHandle();
        QTest::keyClick(Window, Qt::Key_A, Qt::AltModifier);
        QTest::keyClick(Window, Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(Form1->Edit1->Text(), String("C:\\Out"));
        QTest::keyClick(Window, Qt::Key_X);
        QCOMPARE(Form1->Edit1->Text(), String("C:\\Outx"));
        QVERIFY(!QApplication::activePopupWidget());
    }
};

BROWSER_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
