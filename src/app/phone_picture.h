#pragma once
#include <QAbstractButton>
#include <QPixmap>

// The small phone picture beside a number: pressing it, by mouse, Space, Enter or the accessible
// Press action, reads the number out and/or dials it.
class PhonePicture : public QAbstractButton
{
    Q_OBJECT
public:
    PhonePicture(int index, const QString &accessibleName, QWidget *parent = nullptr);
    int index() const { return m_index; }

    static QPixmap picture(int size);

signals:
    void phoneChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_index;
    QPixmap m_picture;
};
