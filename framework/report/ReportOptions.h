#pragma once

#include <QString>

namespace qv {

enum class TZoomMode { Default, WholePage, PageWidth };

struct TPrintOptions {
    QString printer;  // empty: the system's default printer
    int copies = 1;
    bool showDialog = true;
};

// What a report says about itself: the name its exports and mail are given, the mail's subject
// (the first line of the description) and recipient (the connection name).
struct TReportOptions {
    QString name;
    QString description;
    QString connectionName;
};

struct TPreviewOptions {
    TZoomMode zoomMode = TZoomMode::Default;
    double zoom = 1;
};

}  // namespace qv
