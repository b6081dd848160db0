/*
 * Ties the Edit and File menu items to PageTools, which runs the commands on the engine of this
 * window. Plain commands come from two tables that pair an action with an engine command; Save as
 * PDF, Page Properties, Find and the page source have handlers of their own. Results return as
 * signals: a saved PDF is named in the status bar, and failures from the engine or from PageTools
 * open an error box.
 */
#include "mainwindow/PageToolsFeature.h"

#include "ui_Main.h"

#include "engine/HtmlEngine.h"
#include "pagetools/PageTools.h"
#include "speech/SpeechVoice.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

PageToolsFeature::PageToolsFeature(WindowHost &host, Ui::TMainForm &ui, SpeechVoice &voice)
    : WindowFeature(host)
    , m_voice(voice)
    , m_tools(new PageTools(host.engine(), host.window()))
{
    const std::pair<QAction *, EngineCommand> editCommands[] = {
        {ui.Cut1, EngineCommand::Cut},
        {ui.Copy1, EngineCommand::Copy},
        {ui.Paste1, EngineCommand::Paste},
        {ui.Delete1, EngineCommand::Delete},
        {ui.SelectAll1, EngineCommand::SelectAll},
        {ui.Undo1, EngineCommand::Undo},
        {ui.Redo1, EngineCommand::Redo},
    };
    // The option decides whether the person is asked first: PrintPage and Print1 send the same
    // Print command and differ only in this.
    const std::tuple<QAction *, EngineCommand, ExecOption> printCommands[] = {
        {ui.PrintPage, EngineCommand::Print, ExecOption::PromptUser}, // PrintWithDialog
        {ui.Print1, EngineCommand::Print, ExecOption::DontPromptUser}, // PrintDirect
        {ui.PrinPrei1, EngineCommand::PrintPreview, ExecOption::DontPromptUser}, // ShowPrintPreview
        {ui.PageSetup1, EngineCommand::PageSetup, ExecOption::PromptUser}, // ShowPageSetup
    };
    // The command is copied into the lambda by name, as the table is local to the constructor and
    // the handler runs long after it has ended.
    for (const auto &[item, command] : editCommands)
        handle(item, &QAction::triggered, [this, command = command] { m_tools->ExecWB(command, ExecOption::PromptUser); });
    for (const auto &[item, command, option] : printCommands)
        handle(item, &QAction::triggered,
            [this, command = command, option = option] { m_tools->ExecWB(command, option); });
    // The engine's own PDF of the page, beside the print commands.
    auto *savePdf = new QAction(QStringLiteral("Save as PDF..."), ui.File1);
    savePdf->setObjectName(QStringLiteral("SavePdf1"));
    const QList<QAction *> fileItems = ui.File1->actions();
    const qsizetype afterPrint = fileItems.indexOf(ui.Print1) + 1;
    // With Print1 at index 4 the new item goes before the one at index 5. If Print1 is last, or
    // not in this menu (indexOf gives -1, so afterPrint is 0), the null action makes insertAction
    // append it at the end.
    ui.File1->insertAction(afterPrint > 0 && afterPrint < fileItems.size() ? fileItems[afterPrint] : nullptr, savePdf);
    handle(savePdf, &QAction::triggered, [this] { m_tools->savePdf(); });
    // Success is reported by this signal rather than by savePdf itself, so the status text appears
    // only once PageTools says the file is saved.
    connect(m_tools, &PageTools::pdfSaved, this, [this](const QString &path) {
        // The name first: a long folder would push it out of a narrow status bar.
        const QFileInfo file(path);
        // Both texts are filled in by one arg call: chained calls would take a "%2" inside the
        // file name for the next placeholder.
        m_host.showStatus(QStringLiteral("Saved the page as \"%1\" in %2")
                              .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
    });
    handle(ui.PageProperties1, &QAction::triggered, [this] { PageProperties1Click(); });
    handle(ui.FindDialogOnPage1, &QAction::triggered, [this] { m_tools->showFindDialog(); });
    handle(ui.ViewPagesourcecode1, &QAction::triggered, [this] { ViewPagesourcecode1Click(); });

    HtmlEngine *engine = &host.engine();
    // A print request from the page itself takes its own route through PageTools, apart from the
    // menu's print commands.
    handle(engine, &HtmlEngine::PrintRequested, [this] { m_tools->printForPage(); });
    connect(engine, &HtmlEngine::commandFailed, this, [](const QString &message) { ShowErrorBox(message); });
    connect(m_tools, &PageTools::commandFailed, this, [](const QString &message) { ShowErrorBox(message); });
}

void PageToolsFeature::PageProperties1Click()
{
    // Spoken before the status is checked, so the phrase is heard even when the command turns out
    // to be disabled.
    m_voice.SpeakPhrase(QStringLiteral("Page Properties."));
    // The status is a set of flags, so Enabled is tested as a bit and others may be set beside it.
    if (m_tools->QueryStatusWB(EngineCommand::Properties) & CommandStatus::Enabled)
        m_tools->ExecWB(EngineCommand::Properties, ExecOption::PromptUser);
}

void PageToolsFeature::ViewPagesourcecode1Click()
{
    m_voice.SpeakPhrase(QStringLiteral("page Source code."));
    m_tools->showPageSource();
}
