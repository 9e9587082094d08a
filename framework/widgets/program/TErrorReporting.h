#pragma once

namespace qv {

// For its lifetime, the exception handler's bug reports and error logs and the errors logged
// through SendLogError (WM_LOGERROR to the main window) go to the report server. When it ends it
// waits a while for the reports still under way, so that a report made just before the program
// stops still arrives.
class TErrorReporting {
public:
    TErrorReporting();
    ~TErrorReporting();
    TErrorReporting(const TErrorReporting &) = delete;
    TErrorReporting &operator=(const TErrorReporting &) = delete;
};

}  // namespace qv
