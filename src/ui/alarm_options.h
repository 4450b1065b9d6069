#pragma once

#include <QDialog>

#include <memory>

#include "export/message_languages.h"
#include "panel/alarm_workbook.h"

namespace Ui {
class TForm5;
}

namespace velmar {

// The choices of an export for "Meldungsliste exportieren …": the alarm
// workbook's, the further languages and an earlier list to take their
// translations from; empty fields take the defaults. Remembered between runs, as the users re-export
// the same plant again and again.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // The choices as entered; an empty field leaves its default.
    velmar::AlarmWorkbookOptions Options() const;
    // The languages and the earlier list, for every kind of export.
    velmar::LanguageOptions Languages() const;
    // A message list asks only for its languages.
    void ShowAlarmFields(bool shown);

private:
    void Button1Click();
    void Button2Click();
    void Button4Click();

    std::unique_ptr<Ui::TForm5> ui;
};

}  // namespace velmar
