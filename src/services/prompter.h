#pragma once
#include <QString>

// Message boxes: a message with an OK button, a question answered OK or Cancel, and one answered
// Yes, No or Cancel.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Critical };
    enum class Answer { Yes, No, Cancel };
    virtual ~Prompter() = default;
    // An empty title shows the application's title, "The Hushby".
    virtual void message(const QString &text, const QString &title, Icon icon) = 0;
    // Asked with the question icon, in front of the other windows; true for OK.
    virtual bool question(const QString &text, const QString &title) = 0;
    // With the question icon; Yes is the default, Escape answers Cancel.
    virtual Answer yesNoCancel(const QString &text, const QString &title) = 0;
};
