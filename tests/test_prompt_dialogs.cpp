/*
 * Puts the question, sign-in and page dialogs through clicks, key presses and the loss of their
 * parent window, and checks the answer that reaches the caller. The calls on prompts return only
 * when the dialog is done, so a ModalDriver naming the dialog is set up before the call; its
 * callback works the dialog while the call waits, and QVERIFY_ANSWERED follows. The three
 * yes-or-no questions share the Questions table and Ask, which reduces their different answer
 * types to "risky" or "safe". Tests that only look at a dialog build it directly and need no
 * driver.
 */
#include "ModalDriver.h"
#include "TestApplication.h"

#include "common/DisplayText.h"
#include "prompts/CertificateQuestion.h"
#include "prompts/DialogPrompts.h"
#include "prompts/ExternalLinkQuestion.h"
#include "prompts/PageDialog.h"
#include "prompts/PermissionQuestion.h"
#include "prompts/SignInDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

// The question dialogs, answered by clicks and keys as a person would.
class PromptDialogsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void signInGivesWhatWasTyped();
    void signInCancelGivesNothing();
    void signInShowsPageTextPlainAndMasksThePassword();
    void questionsGiveTheirAnswers_data();
    void questionsGiveTheirAnswers();
    void keysGiveTheSafeAnswer_data();
    void keysGiveTheSafeAnswer();
    void focusStartsOnTheSafeAnswer_data();
    void focusStartsOnTheSafeAnswer();
    void pageDialogsStartWhereAKeyLosesNothing_data();
    void pageDialogsStartWhereAKeyLosesNothing();
    void hugeAddressStaysInsideTheScreen();
    void closingTheWindowDuringAQuestionGivesTheSafeAnswer();

private:
    std::unique_ptr<QWidget> window;
    DialogPrompts prompts;
    // The explicit port matters: the sign-in test looks for "site.test:8443", so a dialog that
    // dropped the port would fail.
    const QUrl site{QStringLiteral("https://site.test:8443/page")};
};

// Qt Test calls this before each test function and again before each data row, so no row inherits
// a window another row has used.
void PromptDialogsTest::init()
{
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
    window->show();
}

void PromptDialogsTest::cleanup()
{
    window.reset();
}

void PromptDialogsTest::signInGivesWhatWasTyped()
{
    ModalDriver shown(QStringLiteral("signInDialog"), [](QDialog &dialog) {
        auto *user = dialog.findChild<QLineEdit *>(QStringLiteral("user"));
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("password"));
        // The name given in the address is there already; the password is not.
        QCOMPARE(user->text(), QStringLiteral("ann"));
        // With the user name filled in, the first thing left to type is the password, so the focus
        // has to be there and not on the first field.
        QCOMPARE(password->text(), QString());
        QCOMPARE(dialog.focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("pa55 word"));
        // Return in a line edit reaches the dialog's default button, so this also covers signing
        // in without the mouse.
        QTest::keyClick(password, Qt::Key_Return);
    });
    const auto answer = prompts.askSignIn(
        window.get(), {SignInTarget::Server, site, QStringLiteral("Staff"), {}, QStringLiteral("ann")});
    QVERIFY_ANSWERED(shown);
    // QVERIFY leaves the test on failure, so an empty answer is never dereferenced below.
    QVERIFY(answer);
    QCOMPARE(answer->user, QStringLiteral("ann"));
    QCOMPARE(answer->password, QStringLiteral("pa55 word"));
}

// Both fields are filled before the dialog is dismissed, by button and then by Escape, so the test
// fails if typed text comes back from a cancelled dialog.
void PromptDialogsTest::signInCancelGivesNothing()
{
    for (const char *how : {"cancel", "escape"}) {
        ModalDriver shown(QStringLiteral("signInDialog"), [how](QDialog &dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("user")), QStringLiteral("ann"));
            QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("password")), QStringLiteral("pw"));
            if (qstrcmp(how, "cancel") == 0)
                dialog.findChild<QPushButton *>(QStringLiteral("cancel"))->click();
            else
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
        });
        QVERIFY2(!prompts.askSignIn(window.get(), {SignInTarget::Server, site, QStringLiteral("Staff")}), how);
        QVERIFY_ANSWERED(shown);
    }
}

void PromptDialogsTest::signInShowsPageTextPlainAndMasksThePassword()
{
    // The realm comes from the server, so it is tried with markup and with 5000 extra letters. The
    // text must show the tags literally, and the label may run at most 200 characters past
    // DisplayText::MaxLength.
    const QString realm = QStringLiteral("<b>Staff</b> <img src=x>") + QString(5000, QLatin1Char('r'));
    SignInDialog server({SignInTarget::Server, site, realm});
    auto *host = server.findChild<QLabel *>(QStringLiteral("host"));
    auto *shownRealm = server.findChild<QLabel *>(QStringLiteral("realm"));
    QVERIFY(host && shownRealm);
    QVERIFY2(host->text().contains(QStringLiteral("site.test:8443")), qPrintable(host->text()));
    // QLabel's default format guesses from the text and would render this realm as rich text, so
    // the plain format has to be set explicitly.
    QCOMPARE(shownRealm->textFormat(), Qt::PlainText);
    QVERIFY(shownRealm->text().contains(QStringLiteral("<b>Staff</b> <img src=x>")));
    QVERIFY(shownRealm->text().size() < DisplayText::MaxLength + 200);
    QCOMPARE(server.findChild<QLineEdit *>(QStringLiteral("password"))->echoMode(), QLineEdit::Password);
    QVERIFY(server.findChild<QPushButton *>(QStringLiteral("ok"))->isDefault());

    // The request still carries the site's address, but the one asking is the proxy, so the host
    // label must name the proxy. An empty realm must leave out the realm label altogether, not
    // show a blank one.
    SignInDialog proxy({SignInTarget::Proxy, site, QString(), QStringLiteral("proxy.test:3128")});
    const QString asker = proxy.findChild<QLabel *>(QStringLiteral("host"))->text();
    QVERIFY2(asker.contains(QStringLiteral("proxy proxy.test:3128")), qPrintable(asker));
    QVERIFY(!proxy.findChild<QLabel *>(QStringLiteral("realm")));
}

// Which button gives which answer, for the three yes-or-no questions.
enum class Question { Certificate, Permission, ExternalLink };
// Lets both enums be columns in Qt Test's data tables. The macro must stand outside any namespace,
// and so ahead of the anonymous one below.
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(PageDialogRequest::Kind)

namespace {
// Asks question through prompts; the answer as "risky" or "safe".
QString Ask(DialogPrompts &prompts, QWidget *window, Question question)
{
    const QUrl url(QStringLiteral("https://site.test/"));
    switch (question) {
    case Question::Certificate:
        // Only the one permitting answer counts as "risky"; whatever else the call returns becomes
        // "safe". An answer type that gained a second permitting value would need this comparison
        // extended.
        return prompts.askCertificate(window, CertificateProblem::AuthorityInvalid, url)
                == CertificateAnswer::Continue
            ? QStringLiteral("risky")
            : QStringLiteral("safe");
    case Question::Permission:
        return prompts.askPermission(window, url, PagePermission::Location) == PermissionAnswer::Allow
            ? QStringLiteral("risky")
            : QStringLiteral("safe");
    case Question::ExternalLink:
        return prompts.askExternalLink(window, QUrl(QStringLiteral("foo:bar"))) == ExternalLinkAnswer::Open
            ? QStringLiteral("risky")
            : QStringLiteral("safe");
    }
    // Reached only for a value outside the enum. The empty string equals neither "risky" nor
    // "safe", so the caller's comparison fails.
    return QString();
}

// One row per question, used by four tests. The dialog and button entries are object names looked
// up at run time, so renaming a widget breaks its row; text needs to be only a part of what the
// labels show. A new Question needs a row here and a case in Ask.
const struct {
    Question question;
    const char *dialog;
    const char *risky;
    const char *safe;
    const char *text;
} Questions[] = {
    {Question::Certificate, "certificateQuestion", "continueAnyway", "goBack",
        "The certificate of site.test is not issued by an authority this computer trusts."},
    {Question::Permission, "permissionQuestion", "allow", "deny", "Allow site.test to use your location?"},
    {Question::ExternalLink, "externalLinkQuestion", "open", "cancel", "Open this link with another program?"},
};
} // namespace

void PromptDialogsTest::questionsGiveTheirAnswers_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    // Two rows for each question, one per button, so three questions give six rows. Qt Test stores
    // a streamed const char * as a QString, which is why these fit the QString columns.
    for (const auto &q : Questions) {
        QTest::addRow("%s %s", q.dialog, q.risky) << q.question << q.dialog << q.risky << q.text << "risky";
        QTest::addRow("%s %s", q.dialog, q.safe) << q.question << q.dialog << q.safe << q.text << "safe";
    }
}

void PromptDialogsTest::questionsGiveTheirAnswers()
{
    QFETCH(Question, question);
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, answer);

    QString shownText;
    // Everything about the open dialog is checked before the click, because the click ends it. A
    // failed QCOMPARE in here leaves only the callback, not the test function.
    ModalDriver shown(dialog, [&](QDialog &d) {
        for (QLabel *label : d.findChildren<QLabel *>()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            shownText += label->text() + QLatin1Char('\n');
        }
        // Modal to the window, not to the whole program.
        QCOMPARE(d.windowModality(), Qt::WindowModal);
        QCOMPARE(d.parentWidget(), window.get());
        d.findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(Ask(prompts, window.get(), question), answer);
    QVERIFY_ANSWERED(shown);
    // Compared after the call, since the callback fills shownText while the call is waiting. The
    // labels are joined by line breaks, so the expected sentence must stand whole within one
    // label.
    QVERIFY2(shownText.contains(text), qPrintable(shownText));
}

void PromptDialogsTest::keysGiveTheSafeAnswer_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Three rows per question, nine in all. An empty focus column means the dialog keeps the focus
    // it opened with, and the key travels as an int to be cast back when pressed.
    for (const auto &q : Questions) {
        QTest::addRow("%s Esc", q.dialog) << q.question << q.dialog << QString() << int(Qt::Key_Escape);
        QTest::addRow("%s Enter", q.dialog) << q.question << q.dialog << QString() << int(Qt::Key_Return);
        // Enter gives the default answer even where the risky button has the focus.
        QTest::addRow("%s Enter on %s", q.dialog, q.risky)
            << q.question << q.dialog << QString::fromLatin1(q.risky) << int(Qt::Key_Return);
    }
}

void PromptDialogsTest::keysGiveTheSafeAnswer()
{
    QFETCH(Question, question);
    QFETCH(QString, dialog);
    QFETCH(QString, focus);
    QFETCH(int, key);

    ModalDriver shown(dialog, [&](QDialog &d) {
        // A dialog may have no focused child; the key then goes to the dialog itself.
        QWidget *target = d.focusWidget() ? d.focusWidget() : &d;
        if (!focus.isEmpty()) {
            target = d.findChild<QPushButton *>(focus);
            target->setFocus();
        }
        QTest::keyClick(target, Qt::Key(key));
    });
    QCOMPARE(Ask(prompts, window.get(), question), QStringLiteral("safe"));
    QVERIFY_ANSWERED(shown);
}

void PromptDialogsTest::focusStartsOnTheSafeAnswer_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("safe");
    for (const auto &q : Questions)
        QTest::addRow("%s", q.dialog) << q.question << q.dialog << QString::fromLatin1(q.safe);
}

// Enter goes by the default button, Space by the focused one. keysGiveTheSafeAnswer covers the
// first and this test the second, so a dialog that sets only one of the two fails one of them.
void PromptDialogsTest::focusStartsOnTheSafeAnswer()
{
    QFETCH(Question, question);
    QFETCH(QString, dialog);
    QFETCH(QString, safe);

    // The key a person presses on the focused button without looking, Space,
    // gives the safe answer too.
    ModalDriver shown(dialog, [&](QDialog &d) {
        QCOMPARE(d.focusWidget(), d.findChild<QPushButton *>(safe));
        QTest::keyClick(d.focusWidget(), Qt::Key_Space);
    });
    QCOMPARE(Ask(prompts, window.get(), question), QStringLiteral("safe"));
    QVERIFY_ANSWERED(shown);
}

// An alert has nothing to lose and starts on its ok button, confirm and leave start on cancel, and
// a prompt starts in its text field so that keys go into the text.
void PromptDialogsTest::pageDialogsStartWhereAKeyLosesNothing_data()
{
    QTest::addColumn<PageDialogRequest::Kind>("kind");
    QTest::addColumn<QString>("focus");
    QTest::addRow("alert") << PageDialogRequest::Kind::Alert << "ok";
    QTest::addRow("confirm") << PageDialogRequest::Kind::Confirm << "cancel";
    QTest::addRow("prompt") << PageDialogRequest::Kind::Prompt << "text";
    QTest::addRow("leave") << PageDialogRequest::Kind::Leave << "cancel";
}

void PromptDialogsTest::pageDialogsStartWhereAKeyLosesNothing()
{
    QFETCH(PageDialogRequest::Kind, kind);
    QFETCH(QString, focus);

    PageDialogRequest request;
    request.kind = kind;
    request.origin = site;
    request.message = QStringLiteral("Sure?");
    // The dialog lives on the stack with window as its parent. It is destroyed when the test
    // returns, before cleanup deletes the window, so it is not deleted twice.
    PageDialog dialog(request, window.get());
    dialog.show();
    // show() returns at once, unlike exec(), and the focus is settled only when the window becomes
    // active, so it is read after this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.focusWidget());
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
}

void PromptDialogsTest::hugeAddressStaysInsideTheScreen()
{
    // 4 + 20000 + 4 = 20008 characters. The box must show both the start and the TAIL within
    // DisplayText::MaxLength, so any shortening has to come out of the middle.
    const QString address = QStringLiteral("foo:") + QString(20000, QLatin1Char('a')) + QStringLiteral("TAIL");
    // The braces are needed: with round brackets this line would declare a function.
    ExternalLinkQuestion question{QUrl(address)};
    question.show();
    auto *box = question.findChild<QPlainTextEdit *>(QStringLiteral("address"));
    QVERIFY(box);
    QVERIFY(box->toPlainText().startsWith(QStringLiteral("foo:aaa")));
    QVERIFY(box->toPlainText().endsWith(QStringLiteral("TAIL")));
    QVERIFY(box->toPlainText().size() <= DisplayText::MaxLength);
    QVERIFY(box->isReadOnly());
    QVERIFY2(question.width() <= question.screen()->availableGeometry().width(),
        qPrintable(QString::number(question.width())));

    // So does a sign-in's host and realm without a space to wrap at.
    SignInDialog signIn({SignInTarget::Proxy, site, QString(3000, QLatin1Char('r')), QString(3000, QLatin1Char('h'))});
    signIn.show();
    QVERIFY2(
        signIn.width() <= signIn.screen()->availableGeometry().width(), qPrintable(QString::number(signIn.width())));
}

// Deleting the parent destroys its child dialog while the asking call is still on the stack. The
// call must notice this, give the safe answer and touch neither the dialog nor the window again.
void PromptDialogsTest::closingTheWindowDuringAQuestionGivesTheSafeAnswer()
{
    for (const auto &q : Questions) {
        // A raw pointer on purpose of ownership: the callback deletes this window, so no smart
        // pointer may hold it. The fixture's own window cannot serve, as cleanup deletes that one.
        auto *closing = new QWidget;
        closing->show();
        ModalDriver shown(QString::fromLatin1(q.dialog), [closing](QDialog &) { delete closing; });
        QCOMPARE(Ask(prompts, closing, q.question), QStringLiteral("safe"));
        QVERIFY_ANSWERED(shown);
    }
    auto *closing = new QWidget;
    closing->show();
    // The name is typed first, so a half-filled form must still come back as no answer. The dialog
    // reference is dead after the delete, which therefore comes last.
    ModalDriver shown(QStringLiteral("signInDialog"), [closing](QDialog &d) {
        QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("user")), QStringLiteral("ann"));
        delete closing;
    });
    QVERIFY(!prompts.askSignIn(closing, {SignInTarget::Server, site, QString()}));
    QVERIFY_ANSWERED(shown);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here;
// without it the meta-object would be missing at link time.
VANTREEL_TEST_MAIN(PromptDialogsTest)
#include "test_prompt_dialogs.moc"
