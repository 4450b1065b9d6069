#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class TForm2;
}

class QPushButton;

namespace velmar {

// The DB generator dialog, shown modally from the main window. Its file-name
// field is AwlFileName itself: filled from it when shown, written back on
// every change.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void Timer1Timer();
    void Edit2Change();
    void Button1Click();
    void BitBtn2Click();

    void ScrollWhenSmall();
    void SetFonts();
    void SetColours();
    void SetTexts();
    void SetButtons();
    void ConnectHandlers();
    void FollowAwlFileName();
    // The button that Enter presses now: the focused one, "DB anlegen" when
    // the focus is on no button, none while a text box keeps Enter to itself.
    QPushButton* EnterButton() const;
    // Only that button wears the default-button look, and only while enabled.
    void ShowEnterButton();

    std::unique_ptr<Ui::TForm2> ui;
    QTimer Timer1;
    bool textsFitted_ = false;
};

}  // namespace velmar
