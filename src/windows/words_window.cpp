/*
 * Edits the phrases the program listens for, marks those with words the dictionary cannot
 * pronounce, and writes the list to the words file. Changed text goes through lookUp, which stores
 * an answer per word in m_pronounceable; then mark colours the item and showProblem sums up the
 * list. lookUp has to run first, because the other two take their answers from that store. save
 * repeats the checks before it writes. The problem and what Try heard use two labels in the same
 * place, so showing one hides the other.
 */
#include "windows/words_window.h"

#include "controls/command_button.h"
#include "controls/look.h"
#include "core/app_state.h"
#include "core/phrase_trial.h"
#include "core/voice_grammar.h"
#include "core/word_list.h"
#include "services/phrase_checker.h"
#include "services/prompter.h"
#include "windows/stored_properties.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>

namespace {

const QString kTitle = QStringLiteral("Modify words for Hushby.");
const QString kTryCaption = QStringLiteral("&Try");
const QString kTryHint = QStringLiteral("Try listens once to the phrases above and shows which one it heard.");

} // namespace

// m_accepts gives the reason a list is refused, or an empty string if it is taken; without a
// checker every list is taken. The checker pointer is copied here, so replacing it in the services
// later has no effect on this dialog.
WordsWindow::WordsWindow(AppState &state, QWidget *owner)
    : QDialog(owner), m_state(state), m_accepts([checker = state.services.phrases](const QStringList &phrases) {
          return checker ? checker->refusal(phrases) : QString();
      })
{
    setObjectName("WordsDialog");
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setModal(true);
    setFixedSize(440, 364);

    addPhraseList();
    addPhraseBox();
    addMessageLines();
    addButtons();
    connectButtons();
    connectPhraseEditing();
    load();
}

void WordsWindow::addPhraseList()
{
    auto *intro = new QLabel("Phrases the program listens for:", this);
    intro->setObjectName("lblIntro");
    intro->setGeometry(12, 10, 300, 18);
    m_list = new QListWidget(this);
    m_list->setObjectName("lstPhrases");
    m_list->setAccessibleName("Phrases the program listens for:");
    m_list->setGeometry(12, 30, 290, 246);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    intro->setBuddy(m_list);
}

void WordsWindow::addPhraseBox()
{
    auto *caption = new QLabel("Phrase:", this);
    caption->setObjectName("lblPhrase");
    caption->setGeometry(12, 288, 52, 22);
    m_phrase = new QLineEdit(this);
    m_phrase->setObjectName("txtPhrase");
    m_phrase->setAccessibleName("Phrase:");
    m_phrase->setGeometry(66, 288, 236, 23);
    caption->setBuddy(m_phrase);
}

// The problem with the phrase and what Try heard share one place.
void WordsWindow::addMessageLines()
{
    m_problem = new QLabel(this);
    m_problem->setObjectName("lblProblem");
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    QPalette warn = m_problem->palette();
    warn.setColor(QPalette::WindowText, Look::warningText());
    m_problem->setPalette(warn);
    m_problem->setGeometry(12, 318, 416, 38);

    m_heard = new QLabel(kTryHint, this);
    m_heard->setObjectName("lblHeard");
    m_heard->setWordWrap(true);
    m_heard->setTextFormat(Qt::PlainText);
    m_heard->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_heard->setGeometry(12, 318, 416, 38);
    m_problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CommandButton *WordsWindow::addCommandButton(const char *name, const QString &text, int top)
{
    auto *b = new CommandButton(m_state.infoLine.get(), this);
    b->setObjectName(name);
    loadButton(b, {{"Caption", text}, {"Font", storedButtonFont()}, {"ForeColor", storedColour(Look::buttonText())}},
               font());
    b->setGeometry(316, top, 110, 28);
    return b;
}

void WordsWindow::addButtons()
{
    m_add = addCommandButton("cmdAdd", "&Add", 30);
    m_change = addCommandButton("cmdChange", "&Change", 66);
    m_remove = addCommandButton("cmdRemove", "&Remove", 102);
    m_try = addCommandButton("cmdTry", kTryCaption, 138);
    m_save = addCommandButton("cmdSave", "&Save", 212);
    m_save->setState(1);
    m_cancel = addCommandButton("cmdCancel", "Cancel", 248);
}

void WordsWindow::connectButtons()
{
    connect(m_add, &XpCaptionButton::clicked, this, &WordsWindow::addPhrase);
    connect(m_change, &XpCaptionButton::clicked, this, &WordsWindow::changePhrase);
    connect(m_remove, &XpCaptionButton::clicked, this, &WordsWindow::removePhrase);
    connect(m_save, &XpCaptionButton::clicked, this, &WordsWindow::save);
    connect(m_try, &XpCaptionButton::clicked, this, &WordsWindow::tryPhrases);
    m_trial = new PhraseTrial(m_state, this);
    connect(m_trial, &PhraseTrial::finished, this, [this](PhraseTrial::Outcome outcome, const QString &phrase) {
        // Put back whatever the outcome, since tryPhrases changed the caption when listening
        // began.
        m_try->setCaption(kTryCaption);
        switch (outcome) {
        case PhraseTrial::Outcome::Heard: showHeard("Heard: \"" + phrase + "\""); break;
        case PhraseTrial::Outcome::NotInList: showHeard("Heard something, but none of the phrases."); break;
        case PhraseTrial::Outcome::NothingHeard: showHeard("Nothing heard."); break;
        }
    });
    connect(m_cancel, &XpCaptionButton::clicked, this, &QDialog::reject);
}

void WordsWindow::connectPhraseEditing()
{
    connect(m_phrase, &QLineEdit::returnPressed, this, &WordsWindow::addPhrase);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // The item is null when nothing is current any more, as after the last phrase is removed.
        // The phrase box then keeps its text, which can be added again.
        if (item)
            m_phrase->setText(item->text());
        showProblem();
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        lookUp({item->text()});
        mark(item);
        showProblem();
    });
}

void WordsWindow::setDictionary(const QString &path)
{
    m_dictionary = path;
    m_pronounceable.clear();
    // lookUp can only turn this flag off, so it is set before the new dictionary is tried;
    // otherwise a failure with the former path would stay on show. The stored answers are dropped
    // above because they came from the former dictionary.
    m_dictionaryRead = true;
    lookUp(phrases());
    for (int i = 0; i < m_list->count(); ++i)
        mark(m_list->item(i));
    showProblem();
}

void WordsWindow::load()
{
    m_state.ensureWordsFile();
    const QStringList list = VoiceGrammar::readPhraseLines(m_state.paths().wordsFile);
    lookUp(list);
    // Held to the end of the method, so the list's handlers do not run for items still being
    // filled in; showProblem is called once at the end instead.
    const QSignalBlocker quiet(m_list);
    for (const QString &p : list) {
        auto *item = new QListWidgetItem(p, m_list);
        // List items are not editable by default, and without this flag the edit triggers set in
        // addPhraseList would do nothing.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        mark(item);
    }
    if (m_list->count())
        m_list->setCurrentRow(0);
    showProblem();
}

QStringList WordsWindow::phrases() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

QStringList WordsWindow::wordsOf(const QString &phrase) const
{
    PhraseChecker *checker = m_state.services.phrases;
    // Without a checker no phrase has words, so lookUp returns before reading a dictionary and no
    // phrase is marked.
    return checker ? checker->wordsOfPhrase(phrase) : QStringList();
}

// One look-up for many words: each one reads the whole dictionary.
void WordsWindow::lookUp(const QStringList &list)
{
    // A set, so a word shared by several phrases is asked for once. Words that already have an
    // answer are left out, and if none remain the dictionary is not read.
    QSet<QString> words;
    for (const QString &p : list)
        for (const QString &w : wordsOf(p))
            if (!m_pronounceable.contains(w))
                words.insert(w);
    if (words.isEmpty())
        return;
    QStringList missing;
    PhraseChecker *checker = m_state.services.phrases;
    if (!checker || !checker->lookUp(words, m_dictionary, &missing)) {
        // A failed read stores no answers, and words without an answer count as pronounceable. The
        // flag is what lets showProblem say that the phrases went unchecked; setDictionary sets it
        // back.
        m_dictionaryRead = false;
        return;
    }
    for (const QString &w : words)
        m_pronounceable.insert(w, !missing.contains(w));
}

QStringList WordsWindow::unpronounceable(const QString &phrase) const
{
    QStringList out;
    // The default of true means that a word not yet looked up is not reported, so lookUp has to
    // come before this. A bad word that occurs twice in the phrase is listed once.
    for (const QString &w : wordsOf(phrase))
        if (!m_pronounceable.value(w, true) && !out.contains(w))
            out << w;
    return out;
}

void WordsWindow::mark(QListWidgetItem *item)
{
    const QStringList bad = unpronounceable(item->text());
    const QString note = bad.isEmpty() ? QString() : "Cannot pronounce: " + bad.join(", ");
    // Changing an item's colour, tooltip or data makes the list emit itemChanged, whose handler
    // would call back into this method. The blocker silences the list's own signals only; its
    // model still tells the view to repaint.
    const QSignalBlocker quiet(m_list);
    item->setForeground(bad.isEmpty() ? palette().color(QPalette::Text) : Look::alertText());
    item->setToolTip(note);
    // Colour means nothing to a screen reader, so the note is its description as well.
    item->setData(Qt::AccessibleDescriptionRole, note);
}

void WordsWindow::showProblem()
{
    if (!m_dictionaryRead) {
        m_problem->setText("The pronouncing dictionary could not be read, so the phrases cannot be checked.");
        m_problem->setVisible(true);
        m_heard->setVisible(false);
        return;
    }
    QListWidgetItem *item = m_list->currentItem();
    const QStringList bad = item ? unpronounceable(item->text()) : QStringList();
    // Counts phrases over the whole list, the current one included, while bad holds words of the
    // current phrase alone. With two marked phrases, one of them current, the text reads "Cannot
    // pronounce: abc. 2 phrase(s) in red cannot be recognised."
    int marked = 0;
    for (int i = 0; i < m_list->count(); ++i)
        marked += unpronounceable(m_list->item(i)->text()).isEmpty() ? 0 : 1;
    QString text;
    if (!bad.isEmpty())
        text = "Cannot pronounce: " + bad.join(", ") + ". ";
    if (marked)
        text += QStringLiteral("%1 phrase(s) in red cannot be recognised.").arg(marked);
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
    // With no problem left, the other label returns with the text it last had, which is the hint
    // until Try is used.
    m_heard->setVisible(text.isEmpty());
}

// Returns true if the phrase must not be taken. The user has been told why by then, so callers
// simply stop.
bool WordsWindow::refuse(const QString &phrase)
{
    const QString why = WordList::phraseProblem(phrase);
    if (why.isEmpty())
        return false;
    tell(why);
    return true;
}

void WordsWindow::addPhrase()
{
    const QString phrase = m_phrase->text();
    if (refuse(phrase))
        return;
    lookUp({phrase});
    auto *item = new QListWidgetItem(phrase);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    {
        const QSignalBlocker quiet(m_list);
        m_list->addItem(item);
    }
    mark(item);
    // Selecting the item emits currentItemChanged, whose handler calls showProblem. That is why
    // the item is marked first and there is no direct call here.
    m_list->setCurrentItem(item);
}

void WordsWindow::changePhrase()
{
    QListWidgetItem *item = m_list->currentItem();
    const QString phrase = m_phrase->text();
    if (!item || refuse(phrase))
        return;
    lookUp({phrase});
    {
        // Unblocked, setText would emit itemChanged and run the look-up, the marking and
        // showProblem a second time.
        const QSignalBlocker quiet(m_list);
        item->setText(phrase);
    }
    mark(item);
    showProblem();
}

void WordsWindow::removePhrase()
{
    // takeItem passes ownership to the caller, hence the delete. With no current item the row is
    // -1, takeItem returns null and the delete does nothing.
    delete m_list->takeItem(m_list->currentRow());
    showProblem();
}

void WordsWindow::save()
{
    const QStringList list = phrases();
    // Text edited directly in the list has not passed refuse, so each phrase is checked again. The
    // first one refused ends the save after its message.
    for (const QString &p : list)
        if (refuse(p))
            return;
    QStringList bad;
    for (const QString &p : list)
        for (const QString &w : unpronounceable(p))
            if (!bad.contains(w))
                bad << w;
    if (!bad.isEmpty()) {
        tell("The word list was not saved: the recogniser cannot pronounce " + bad.join(", ")
             + ". Change or remove the phrases marked in red.");
        return;
    }
    if (m_accepts) {
        const QString why = m_accepts(list);
        if (!why.isEmpty()) {
            tell("The word list was not saved: the speech recogniser does not accept it.\r\n" + why);
            return;
        }
    }
    // withPhrases builds the new content from the old bytes, so a file that exists but cannot be
    // read stops the save. A missing file leaves original empty and the save goes on.
    QByteArray original;
    QFile current(m_state.paths().wordsFile);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly)) {
            tell("The word list was not saved: " + current.errorString());
            return;
        }
        original = current.readAll();
        current.close();
    }
    QString why;
    if (!WordList::save(m_state.paths().wordsFile, WordList::withPhrases(original, list), &why)) {
        tell("The word list could not be saved: " + why);
        return;
    }
    m_state.playSound("push.wav");
    // Reached only after the file has been written, so whoever receives saved can read the new
    // list from it.
    emit saved();
    accept();
}

void WordsWindow::tryPhrases()
{
    if (m_trial->listening())
        return;
    if (!m_state.services.recognizer) {
        showHeard("Nothing can be heard: this program has no speech recogniser.");
        return;
    }
    // Tries the list as it stands on screen, unsaved changes included. The caption changes only
    // after a successful start, because the finished signal is what restores it.
    if (!m_trial->start(phrases())) {
        showHeard("Nothing can be heard: no microphone was found, or the recogniser does not take this list.");
        return;
    }
    m_try->setCaption("Listening...");
    showHeard("Listening... say one of the phrases.");
}

void WordsWindow::showHeard(const QString &text)
{
    // Asked for now, so it goes before a standing problem, which comes back with the next edit.
    m_heard->setText(text);
    m_problem->setVisible(false);
    m_heard->setVisible(true);
}

void WordsWindow::tell(const QString &text)
{
    // Without a prompter the message is dropped, but the caller still stops, as refuse returns
    // true either way.
    if (m_state.services.prompter)
        m_state.services.prompter->message(text, kTitle, Prompter::Icon::Warning);
}
