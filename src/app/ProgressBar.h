#pragma once

#include <QProgressBar>

// A progress bar from 0 to 100 that takes fractional values and shows a text of its own.
class ProgressBar : public QProgressBar {
    Q_OBJECT

public:
    static constexpr const char* RestText = "Progress Bar";
    explicit ProgressBar(QWidget* parent = nullptr);

    double progress() const { return m_value; }
    void setProgress(double value);
    void setText(const QString& text);
    QString text() const override { return m_text; }

private:
    static constexpr int Steps = 10000;
    double m_value = 0;
    QString m_text;
};
