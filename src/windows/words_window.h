#pragma once
#include <QDialog>
#include <QHash>
#include <functional>

class AppState;
class PhraseTrial;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class CommandButton;

// "Modify words for Hushby.": the phrases of the word file, each checked against the
// pronunciations the recogniser can make. A list the recogniser would not take is never saved.
class WordsWindow : public QDialog
{
    Q_OBJECT
public:
    // Whether the recogniser takes these phrases: empty when it does, otherwise why not.
    using Acceptance = std::function<QString(const QStringList &phrases)>;

    WordsWindow(AppState &state, QWidget *owner);

    void setAcceptance(Acceptance check) { m_accepts = std::move(check); }
    // Where pronunciations are looked up; the recogniser's own dictionary unless a test says otherwise.
    void setDictionary(const QString &path);

    QStringList phrases() const;
    // Words of `phrase` the recogniser cannot pronounce.
    QStringList unpronounceable(const QString &phrase) const;
    QListWidget *phraseList() const { return m_list; }
    QLineEdit *phraseBox() const { return m_phrase; }
    QLabel *problemLabel() const { return m_problem; }
    // What Try heard, or how to use it; shares its place with the problem, which comes first.
    QLabel *heardLabel() const { return m_heard; }
    CommandButton *tryButton() const { return m_try; }

    void addPhrase();
    void changePhrase();
    void removePhrase();
    void save();
    // Listens once to the list as edited here and shows what the recogniser took.
    void tryPhrases();

signals:
    // The word file was written: the grammar is to be rebuilt from it.
    void saved();

private:
    void addPhraseList();
    void addPhraseBox();
    void addMessageLines();
    CommandButton *addCommandButton(const char *name, const QString &text, int top);
    void addButtons();
    void connectButtons();
    void connectPhraseEditing();
    void load();
    QStringList wordsOf(const QString &phrase) const;
    void lookUp(const QStringList &phrases);
    void mark(QListWidgetItem *item);
    void showProblem();
    bool refuse(const QString &phrase);
    void tell(const QString &text);
    void showHeard(const QString &text);

    AppState &m_state;
    Acceptance m_accepts;
    QString m_dictionary;
    bool m_dictionaryRead = true;
    QHash<QString, bool> m_pronounceable;
    QListWidget *m_list = nullptr;
    QLineEdit *m_phrase = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_heard = nullptr;
    PhraseTrial *m_trial = nullptr;
    CommandButton *m_try = nullptr;
    CommandButton *m_add = nullptr;
    CommandButton *m_change = nullptr;
    CommandButton *m_remove = nullptr;
    CommandButton *m_save = nullptr;
    CommandButton *m_cancel = nullptr;
};
