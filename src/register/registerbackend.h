#pragma once

// What keeps the register in a database: the calls of ChartRegister (chartregister.h,
// where each is described), made by the code that talks to Qt's SQL drivers. The
// program loads that code when the register is first used, so that a session that never
// opens the register never loads the SQL libraries either.

#include "chartregister.h"

#if defined(_WIN32)
#define QUARNELIS_REGISTER_BACKEND_EXPORT
#else
#define QUARNELIS_REGISTER_BACKEND_EXPORT __attribute__((visibility("default")))
#endif

namespace chartregister {

class RegisterBackend
{
public:
    virtual ~RegisterBackend() = default;

    virtual Result open(const Connection &connection) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual Result reconnect() = 0;
    virtual QString description() const = 0;
    virtual ListResult listCharts() = 0;
    virtual LoadResult loadChart(qint64 chartId, int version) = 0;
    virtual HistoryResult history(qint64 chartId) = 0;
    virtual Result readLatestCharts(chart::ChartKind kind, const std::function<void(const LoadResult &chart)> &take) = 0;
    virtual SaveResult saveNewChart(const chart::ChartRecord &record) = 0;
    virtual SaveResult saveVersion(qint64 chartId, int basedOnVersion, const chart::ChartRecord &record) = 0;
};

} // namespace chartregister

// Makes the register's database code; the caller owns what it returns. Where the program
// is linked with that code (Windows, and the tests) this is called directly; elsewhere it
// is looked up by this name in the module.
extern "C" chartregister::RegisterBackend *quarnelis_makeRegisterBackend();
