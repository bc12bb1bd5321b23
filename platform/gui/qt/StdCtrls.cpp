#include "StdCtrls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "QtBridge.h"

// -------------------------------------------------------------------- TEdit

namespace {

// An edit field takes no Alt+letter: a combination that is no access key
// leaves the text as it is.
class TEditField : public TBridge<QLineEdit> {
public:
    using TBridge<QLineEdit>::TBridge;

protected:
    void keyPressEvent(QKeyEvent* E) override {
        const Qt::KeyboardModifiers Mods = E->modifiers();
        if ((Mods & Qt::AltModifier) && !(Mods & Qt::ControlModifier) && !E->text().isEmpty() &&
            E->text().at(0).isPrint()) {
            E->ignore();
            return;
        }
        TBridge<QLineEdit>::keyPressEvent(E);
    }
};

}  // namespace

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner, new TEditField(this)),
      Text([this] { return FromQString(static_cast<QLineEdit*>(FWidget.data())->text()); },
           [this](const String& S) {
               static_cast<QLineEdit*>(FWidget.data())->setText(ToQString(S));
           }) {
    FColor = clWindow;
}

// ------------------------------------------------------------------- TLabel

QWidget* TLabel::NewWidget(TLabel* Label) { return new TBridge<QWidget>(Label); }

void TLabel::AdjustSize() {
    if (!FAutoSize) return;
    const QFontMetrics M(QtBridge::Font(*Font));
    SetBounds(FLeft, FTop, M.horizontalAdvance(ToQString(FCaption)), M.height());
}

void TLabel::Paint(QPainter& Painter) {
    if (!FTransparent)
        Painter.fillRect(FWidget->rect(), ToQColor(FParent ? FParent->Color() : FColor));
    const QFont F = QtBridge::Font(*Font);
    Painter.setFont(F);
    Painter.setPen(ToQColor(Font->Color));
    Painter.drawText(QPoint(0, QFontMetrics(F).ascent()), ToQString(FCaption));
}

// ----------------------------------------------------------------- TListBox

namespace {

// A row holds its text as the program gave it and its object, and nothing
// else: Qt asks for the text in its own form only when it shows it (the
// rows are drawn by the list box itself), so a list of millions of rows
// keeps one copy of each text.
class TRowItem : public QListWidgetItem {
public:
    TRowItem(String AText, TObject* AObject)
        : QListWidgetItem(nullptr, UserType), Text(std::move(AText)), Object(AObject) {}
    QVariant data(int Role) const override {
        if (Role == Qt::DisplayRole || Role == Qt::EditRole) return ToQString(Text);
        return QListWidgetItem::data(Role);
    }

    const String Text;
    TObject* const Object;
};

// Hands every row to the list box's drawing.
class TRowDelegate : public QStyledItemDelegate {
public:
    TRowDelegate(TListBox* List, const int& ItemHeight)
        : QStyledItemDelegate(QtBridge::View(List)), FList(List), FItemHeight(ItemHeight) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QWidget* Viewport = QtBridge::View(FList)->viewport();
        // The row spans the whole client width.
        const TRect R =
            Rect(0, Option.rect.top(), Viewport->width(), Option.rect.top() + FItemHeight);
        TOwnerDrawState State = 0;
        if (Option.state & QStyle::State_Selected) State |= odSelected;
        if (Option.state & QStyle::State_HasFocus) State |= odFocused;
        if (!(Option.state & QStyle::State_Enabled)) State |= odDisabled;
        QtBridge::DrawRow(FList, *Painter, Index.row(), R, State);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(QtBridge::View(FList)->viewport()->width(), FItemHeight);
    }

private:
    TListBox* FList;
    const int& FItemHeight;
};

// A single-selection list keeps its selected row when it is clicked with
// Ctrl held: only another row takes the selection away.
class TListView : public TBridge<QListWidget> {
public:
    using TBridge<QListWidget>::TBridge;

protected:
    // An empty list with the focus shows the focus rectangle where its first
    // row would be, as the system's list does.
    void paintEvent(QPaintEvent* E) override {
        TBridge<QListWidget>::paintEvent(E);
        if (count() != 0 || !hasFocus()) return;
        auto* List = static_cast<TListBox*>(FControl);
        QPainter Painter(viewport());
        QtBridge::BeginPaint(List->Canvas, &Painter);
        List->Canvas->DrawFocusRect(Rect(0, 0, viewport()->width(), List->ItemHeight));
        QtBridge::EndPaint(List->Canvas);
    }
    void focusInEvent(QFocusEvent* E) override {
        TBridge<QListWidget>::focusInEvent(E);
        if (count() == 0) viewport()->update();
    }
    void focusOutEvent(QFocusEvent* E) override {
        TBridge<QListWidget>::focusOutEvent(E);
        if (count() == 0) viewport()->update();
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& Index,
                                                         const QEvent* Event) const override {
        const QItemSelectionModel::SelectionFlags Flags =
            TBridge<QListWidget>::selectionCommand(Index, Event);
        if (selectionMode() == SingleSelection && (Flags & QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return Flags;
    }
};

}  // namespace

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner, new TListView(this)),
      Items(this),
      ItemIndex(
          [this] {
              const auto Sel = View()->selectionModel()->selectedRows();
              return Sel.isEmpty() ? -1 : Sel.first().row();
          },
          [this](const int& I) {
              if (I < 0 || I >= View()->count()) {
                  View()->clearSelection();
                  View()->setCurrentRow(-1);
              } else {
                  View()->setCurrentRow(I);
              }
          }),
      Style(FieldProperty(FStyle, [this] { View()->doItemsLayout(); })),
      ItemHeight(FieldProperty(FItemHeight, [this] { View()->doItemsLayout(); })),
      BorderStyleSingle(FieldProperty(FBorder, [this] {
          View()->setFrameShape(FBorder ? QFrame::StyledPanel : QFrame::NoFrame);
      })) {
    FColor = clWindow;
    QListWidget* V = View();
    V->setItemDelegate(new TRowDelegate(this, FItemHeight));
    V->setUniformItemSizes(true);
    V->setSelectionMode(QAbstractItemView::SingleSelection);
    V->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    V->setAutoFillBackground(true);
    QObject::connect(V, &QListWidget::itemSelectionChanged, [this] {
        if (!FFilling) Clicked();
    });
    UpdateColor();
}

TListBox::~TListBox() {
    // The widget goes before the rows and the canvas: while it lives it can still call into the
    // control.
    delete FWidget.data();
}

QListWidget* TListBox::View() const { return static_cast<QListWidget*>(FWidget.data()); }

bool TListBox::Selected(int Index) const {
    const QListWidgetItem* Item = View()->item(Index);
    return Item && Item->isSelected();
}

void TListBox::UpdateColor() {
    QPalette P = View()->palette();
    P.setColor(QPalette::Base, ToQColor(FColor));
    P.setColor(QPalette::Window, ToQColor(FColor));
    View()->setPalette(P);
    View()->viewport()->setPalette(P);
    View()->viewport()->update();
}

void TListBox::FontChanged() {
    TControl::FontChanged();
    View()->viewport()->update();
}

int TListBoxStrings::Count() const { return FOwner->View()->count(); }

int TListBoxStrings::AddObject(const String& S, TObject* Object) {
    FOwner->FFilling = true;
    FOwner->View()->addItem(new TRowItem(S, Object));
    FOwner->FFilling = false;
    return Count() - 1;
}

void TListBoxStrings::Clear() {
    FOwner->FFilling = true;
    FOwner->View()->clear();
    FOwner->FFilling = false;
}

String TListBoxStrings::Strings(int Index) const {
    const auto* Item = static_cast<const TRowItem*>(FOwner->View()->item(Index));
    return Item ? Item->Text : String();
}

TObject* TListBoxStrings::Objects(int Index) const {
    const auto* Item = static_cast<const TRowItem*>(FOwner->View()->item(Index));
    return Item ? Item->Object : nullptr;
}
