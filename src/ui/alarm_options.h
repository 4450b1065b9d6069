#pragma once

#include <QDialog>

#include <memory>

#include "panel/alarm_workbook.h"

namespace Ui {
class TForm5;
}

namespace velmar {

// The choices of an alarm workbook for "Meldungsliste exportieren …": empty
// fields take the defaults. Remembered between runs, as the users re-export
// the same plant again and again.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // The choices as entered; an empty field leaves its default.
    velmar::AlarmWorkbookOptions Options() const;

private:
    void Button1Click();
    void Button2Click();

    std::unique_ptr<Ui::TForm5> ui;
};

}  // namespace velmar
