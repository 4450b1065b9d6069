#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TForm3;
}

namespace velmar {

// The quick guide window, shown beside the main window. Closing only hides it.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

private:
    void SetFonts();
    void SetGuideText();

    std::unique_ptr<Ui::TForm3> ui;
};

}  // namespace velmar
