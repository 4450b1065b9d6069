#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm2;
}

// The DB generator dialog, shown modally from the main window.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

private:
    std::unique_ptr<Ui::TForm2> ui;
};
