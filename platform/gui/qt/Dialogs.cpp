/*
 * Message boxes and the file-open dialog on Qt. Each first offers the request to a test seam, and
 * when the seam takes it, nothing is shown. Without a Qt application, the message goes to standard
 * error instead. The open dialog turns the program's filter format into Qt's and shows Qt's own
 * non-native dialog. It writes FileName back only when the user accepts with a file chosen.
 */
#include "Dialogs.h"

#include <cstdio>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "DialogSeams.h"
#include "QtBridge.h"

void ShowMessageBox(const String& Text, const String& Caption, TMsgDlgType Kind) {
    // When the test seam takes the message, no box is shown.
    if (TestSeams::TakeMessageBox(Caption, Text, Kind)) return;
    if (!qApp) {  // after the application has ended
        std::fprintf(stderr, "%s: %s\n", AnsiToUtf8(Caption).c_str(), AnsiToUtf8(Text).c_str());
        return;
    }
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    // Any other kind shows a box with no icon.
    switch (Kind) {
        case mtError:
            Icon = QMessageBox::Critical;
            break;
        case mtWarning:
            Icon = QMessageBox::Warning;
            break;
        case mtInformation:
            Icon = QMessageBox::Information;
            break;
        case mtConfirmation:
            Icon = QMessageBox::Question;
            break;
        default:
            break;
    }
    QString Message = ToQString(Text);
    // Windows line ends become single newlines, so no stray carriage returns reach the box.
    Message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // No parent: modal to the whole application, centred on the screen.
    QMessageBox Box(Icon, ToQString(Caption), Message, QMessageBox::Ok);
    // Plain text: any markup in the message is shown as written.
    Box.setTextFormat(Qt::PlainText);
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

// "Desc|pat|Desc2|pat2" as Qt's "Desc (pat);;Desc2 (pat2)".
static QString QtFilter(const String& Filter) {
    const QStringList Parts = ToQString(Filter).split(QLatin1Char('|'));
    QStringList Result;
    // Walks the parts two at a time, so an unpaired trailing description is dropped.
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)". A description that already contains "(*.txt
    // *.log)" is kept as it stands.
    for (int I = 0; I + 1 < Parts.size(); I += 2) {
        const QString Desc = Parts[I],
                      Patterns = QString(Parts[I + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        Result << (Desc.contains(QLatin1Char('(') + Patterns + QLatin1Char(')'))
                       ? Desc
                       : Desc + " (" + Patterns + ")");
    }
    return Result.join(QLatin1String(";;"));
}

bool TOpenDialog::Execute() {
    if (const std::optional<bool> Answer = TestSeams::AnswerOpenDialog(*this)) return *Answer;
    QFileDialog Dialog(nullptr, Title.empty() ? QString() : ToQString(Title));
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With ofFileMustExist only existing files can be chosen; otherwise any name is accepted.
    Dialog.setFileMode((Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
    Dialog.setNameFilter(QtFilter(Filter));
    Dialog.setDefaultSuffix(ToQString(DefaultExt));
    Dialog.setSizeGripEnabled(Options & ofEnableSizing);
    // A preset FileName preselects that file in the dialog.
    if (!FileName.empty()) Dialog.selectFile(QString::fromStdString(ToSystemPath(FileName)));
    Dialog.setWindowModality(Qt::ApplicationModal);
    // When the dialog is cancelled or nothing is selected, it answers false and FileName keeps its
    // old value.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    FileName = FromSystemPath(Dialog.selectedFiles().first().toStdString());
    return true;
}
