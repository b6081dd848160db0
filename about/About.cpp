#include "about/About.h"

#include "ui_About.h"

#include "common/DisplayText.h"
#include "common/DrawnGlyphs.h"
#include "common/ErrorBox.h"
#include "common/ProgramName.h"
#include "common/WindowActivation.h"
#include "common/WindowFit.h"
#include "desktop/DesktopLauncher.h"
#include "speech/SpeechVoice.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {
// The hint names the mailbox, not the whole address.
QString mailHint(const QString &mail)
{
    return QStringLiteral("Send mail to %1....").arg(mail.section(QLatin1Char('@'), 0, 0));
}
} // namespace

TAboutBox::TAboutBox(Details details, SpeechVoice &voice, DesktopLauncher &launcher, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutBox>())
    , m_details(std::move(details))
    , m_voice(voice)
    , m_launcher(launcher)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    WindowFit::manage(this, WindowFit::Kind::Dialog);
    FormActivationWatcher::markAsOwnForm(this);

    ui->Image1->setPixmap(DrawnGlyph(QStringLiteral("app/vantreel-48")).pixmap(48, 48));
    ui->Image2->setPixmap(QIcon(QStringLiteral(":/logo.svg")).pixmap(209, 68));
    // Settings and the system's own words are text, never markup.
    ui->Label1->setTextFormat(Qt::PlainText);
    ui->OS->setTextFormat(Qt::PlainText);
    ui->Label1->setText(QStringLiteral("Program maker:  ") + m_details.makerName);
    ui->Label4->setText(
        QStringLiteral("<a href=\"#mail\" style=\"color: blue;\">%1</a>").arg(m_details.makerMail.toHtmlEscaped()));
    ui->Label4->setToolTip(DisplayText::toolTip(mailHint(m_details.makerMail)));

    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Label4, &QLabel::linkActivated, this, [this] { RunHandler([this] { Label4Click(); }); });
    FormCreate();
    fitLines();
    // The box opens on OK, as its default answer, not on the mail link.
    ui->OKButton->setFocus(Qt::OtherFocusReason);
}

void TAboutBox::fitLines()
{
    // The OS and engine lines wrap at word ends rather than being cut, at
    // any size of type; the box grows to hold them, OK below.
    int grown = 0;
    for (QLabel *line : {ui->OS, ui->Engine}) {
        line->setWordWrap(true);
        QRect place = line->geometry().translated(0, grown);
        const int need = std::max(place.height(), line->heightForWidth(place.width()));
        grown += need - place.height();
        place.setHeight(need);
        line->setGeometry(place);
    }
    if (grown == 0)
        return;
    ui->OKButton->move(ui->OKButton->pos() + QPoint(0, grown));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(width(), height() + grown);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::reject()
{
    accept();
}

void TAboutBox::FormCreate()
{
    ShowOSVersion();
}

void TAboutBox::ShowOSVersion()
{
    ui->OS->setText(OsVersionLine(m_details.osVersion));
    ui->Engine->setText(m_details.engineVersion);
}

void TAboutBox::Label4Click()
{
    m_voice.SpeakPhrase(QStringLiteral("Create mail to program maker!"));
    // The box closes whether or not a mail program answers; the error box
    // says why none did.
    m_launcher.openUrl(
        QUrl(QStringLiteral("mailto:") + m_details.makerMail + QStringLiteral("?subject=") + QString::fromLatin1(ProgramName)),
        [](const QString &message) { ShowErrorBox(message); });
    accept();
}
