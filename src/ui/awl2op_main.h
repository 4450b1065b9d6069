#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
class QTimer;

namespace Ui {
class TForm1;
}

namespace velmar {

class FileOpenDialog;

// The main window: shows and sets the two file names, runs the conversion
// command and leads to the DB generator dialog and the quick guide.
// The conversion command's handler (OBFileerzeugen1Click) is defined in
// conversion_command.cpp, the Extras commands' in extras_commands.cpp.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `commandLine` as ProgramCommandLine() gives it: element 0 is the
    // program, 1 and 2 become AwlFileName and OpFileName.
    explicit TForm1(const QStringList& commandLine = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The AWL source dialog; the DB generator dialog's browse button runs
    // this same dialog, so both offer the name last confirmed in it.
    FileOpenDialog* OpenDialog1() const;

    // How the conversion command waits. Empty means the real thing (the
    // thread sleeps); tests put in shorter pauses.
    // The status line names the file that keeps the previous content of
    // the source `fileName`, replaced by a new block.
    void ShowPreviousKept(const QString& fileName);

    using PauseFunction = std::function<void(unsigned long milliseconds)>;
    static void SetPause(PauseFunction pause);

signals:
    // The window was closed; the program ends.
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Event handlers, named after component and event.
    void FormCreate(const QStringList& commandLine);
    void Timer1Timer();
    void Oeffnen1Click();
    void VelmarDateiangeben1Click();
    void Schliessen1Click();
    void Beenden1Click();
    void OBFileerzeugen1Click();
    void AWLQuelleerzeugen1Click();
    void CheckSourceClick();
    void ExportListClick();
    void DbFromTableClick();
    void DifferencesClick();
    void Bedienungsanleitung1Click();
    void About1Click();
    void Info1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void BitBtn1Click();

    void ConnectHandlers();
    // AwlFileName := fileName; OpFileName, when empty, := its ".txt" name.
    void TakeSource(const QString& fileName);
    // The button that Enter clicks now: the focused one, Button1 when the
    // focus is on no button, none while Memo1 keeps Enter to itself.
    QPushButton* EnterButton() const;
    // Only that button wears the default-button look.
    void ShowEnterButton();
    void ShowNames();
    void ShowStatus(const QString& text);
    // Paints every pending change of the window before it returns, handling
    // no input and no timer meanwhile.
    void PaintPendingNow();
    static void Pause(unsigned long milliseconds);

    std::unique_ptr<Ui::TForm1> ui;
    FileOpenDialog* openDialog1_;
    FileOpenDialog* openDialog2_;
    QTimer* timer1_;
    // The message list exported last, offered as the old state to compare.
    QString lastExportedList_;
};

}  // namespace velmar
