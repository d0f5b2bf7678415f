#pragma once
// The output worker: lists the result list into the main window's result memo, one line per
// call to the UI thread, so that the window stays responsive and Stop can end the listing.

#include <QThread>

class TForm1;

class ThreadM : public QThread {
    Q_OBJECT

public:
    // The thread is named PrintR, which debuggers and `top -H` show.
    explicit ThreadM(TForm1* form);

protected:
    void run() override;

private:
    void List();

    TForm1* form_;
};
