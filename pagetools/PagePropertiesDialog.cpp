#include "pagetools/PagePropertiesDialog.h"

#include "common/DisplayText.h"
#include "common/WindowFit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

namespace Text {
const auto Caption = QStringLiteral("Page Properties");
const auto Title = QStringLiteral("&Title:");
const auto Address = QStringLiteral("&Address:");
const auto Protocol = QStringLiteral("&Protocol:");
const auto Type = QStringLiteral("T&ype:");
const auto Size = QStringLiteral("&Size:");
const auto LastModified = QStringLiteral("&Modified:");
const auto Connection = QStringLiteral("&Connection:");
const auto Links = QStringLiteral("&Links:");
const auto Images = QStringLiteral("&Images:");
const auto NoTitle = QStringLiteral("(none)");
const auto Bytes = QStringLiteral("%1 bytes");
const auto NotKnown = QStringLiteral("Not known");
const auto Encrypted = QStringLiteral("Encrypted");
const auto NotEncrypted = QStringLiteral("Not encrypted");

QString protocolName(const QString &scheme)
{
    if (scheme == QLatin1String("http"))
        return QStringLiteral("HyperText Transfer Protocol");
    if (scheme == QLatin1String("https"))
        return QStringLiteral("HyperText Transfer Protocol with Privacy");
    if (scheme == QLatin1String("file"))
        return QStringLiteral("File Protocol");
    return scheme.toUpper();
}
} // namespace Text

// Each value is read-only text that Tab reaches and a screen reader reads
// with its caption (the caption is its buddy, so Alt and the caption's
// letter reach it too); a label would be passed over by Tab and unread.
QLineEdit *addRow(QFormLayout *form, const QString &caption, const char *name)
{
    auto *value = new QLineEdit;
    value->setObjectName(QLatin1String(name));
    value->setReadOnly(true);
    value->setFrame(false);
    // Read-only text looks like the dialog's other text, not a field to fill.
    value->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    auto *label = new QLabel(caption);
    label->setBuddy(value);
    form->addRow(label, value);
    return value;
}

} // namespace

PagePropertiesDialog::PagePropertiesDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pagePropertiesDialog"));
    setWindowTitle(Text::Caption);
    WindowFit::manage(this, WindowFit::Kind::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(420);

    auto *form = new QFormLayout;
    // A caption sits at the top of its value, level with its first line.
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title = addRow(form, Text::Title, "title");
    m_address = addRow(form, Text::Address, "address");
    m_protocol = addRow(form, Text::Protocol, "protocol");
    m_type = addRow(form, Text::Type, "type");
    m_size = addRow(form, Text::Size, "size");
    m_lastModified = addRow(form, Text::LastModified, "lastModified");
    m_connection = addRow(form, Text::Connection, "connection");
    m_links = addRow(form, Text::Links, "links");
    m_images = addRow(form, Text::Images, "images");

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Opened, it reads its first value; Tab goes on through the rest to OK.
    m_title->setFocus();
}

void PagePropertiesDialog::setProperties(const PageProperties &properties)
{
    const QLocale locale;
    // The page chose its title and address: shown cut to a length a label
    // lays out at once, the address as it cannot deceive.
    const QString title = DisplayText::title(properties.title);
    m_title->setText(title.isEmpty() ? Text::NoTitle : title);
    m_address->setText(DisplayText::address(properties.address));
    m_protocol->setText(Text::protocolName(properties.address.scheme()));
    m_type->setText(properties.type.isEmpty() ? Text::NotKnown : DisplayText::shortened(properties.type));
    m_size->setText(properties.size < 0 ? Text::NotKnown : Text::Bytes.arg(locale.toString(properties.size)));
    m_lastModified->setText(properties.lastModified.isValid()
            ? locale.toString(properties.lastModified.toLocalTime(), QLocale::LongFormat)
            : Text::NotKnown);
    m_connection->setText(properties.encrypted() ? Text::Encrypted : Text::NotEncrypted);
    m_links->setText(locale.toString(properties.links));
    m_images->setText(locale.toString(properties.images));
    // A long title or address shows from its start.
    for (QLineEdit *value : findChildren<QLineEdit *>())
        value->setCursorPosition(0);
}
