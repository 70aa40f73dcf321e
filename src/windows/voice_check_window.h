#pragma once
#include <QDialog>

class AppState;
class CommandButton;
class InfoLine;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class VoiceCheckSession;
class XpProgressBar;

// "Voice Check": one phrase at a time in large type, the microphone's level, and after each
// attempt what was heard; at the end the table of phrases understood before and after the voice
// was learned. What happens is VoiceCheckSession's; this window shows it and hands it the keys.
class VoiceCheckWindow : public QDialog
{
    Q_OBJECT
public:
    // Starts the check at once; when nothing can be heard the window says why and offers Close.
    VoiceCheckWindow(AppState &state, QWidget *owner);
    ~VoiceCheckWindow() override;

    enum Button { BackButton, SkipButton, CancelButton, CheckAgainButton, CloseButton, ButtonCount };

    VoiceCheckSession *session() const { return m_session; }
    CommandButton *button(Button button) const { return m_buttons[button]; }
    QLabel *stepLabel() const { return m_step; }
    QLabel *phraseLabel() const { return m_phrase; }
    XpProgressBar *levelMeter() const { return m_level; }
    QLabel *markLabel() const { return m_mark; }
    QLabel *hintLabel() const { return m_hint; }
    QTableWidget *resultTable() const { return m_table; }
    QLabel *adviceLabel() const { return m_advice; }

public slots:
    // Escape, Cancel, Close and the window manager's close all end here: the recogniser is given
    // back before the window goes.
    void done(int result) override;

private:
    void addPrompt(QVBoxLayout *layout);
    void addLevelMeter(QVBoxLayout *layout);
    void addMarkLines(QVBoxLayout *layout);
    void addResultsTable(QVBoxLayout *layout);
    void addButtons(QVBoxLayout *layout, InfoLine *infoLine);
    void showState();
    void showLevel(double db);
    void fillTable();
    static void setText(QLabel *label, const QString &text);

    VoiceCheckSession *m_session = nullptr;
    QLabel *m_intro = nullptr;
    QLabel *m_step = nullptr;
    QLabel *m_phrase = nullptr;
    QLabel *m_levelCaption = nullptr;
    XpProgressBar *m_level = nullptr;
    QLabel *m_mark = nullptr;
    QLabel *m_hint = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_advice = nullptr;
    CommandButton *m_buttons[ButtonCount] = {};
};
