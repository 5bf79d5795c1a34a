/*
 * Declares a chart store used through the RegisterBackend interface, keeping its state behind a
 * private Impl so that this header names no Qt SQL type.
 */
#pragma once

// The register in a SQLite file or on a PostgreSQL server, through Qt's SQL drivers.

#include <memory>

#include "registerbackend.h"

namespace chartregister {

class SqlRegister final : public RegisterBackend
{
public:
    SqlRegister();
    // Must be defined where Impl is complete, because unique_ptr deletes it there; defaulting it
    // here would not compile.
    ~SqlRegister() override;
    // Declaring the copies deleted also suppresses the implicit moves, so an instance stays where
    // it was created.
    SqlRegister(const SqlRegister &) = delete;
    SqlRegister &operator=(const SqlRegister &) = delete;

    Result open(const Connection &connection) override;
    void close() override;
    bool isOpen() const override;
    Result reconnect() override;
    QString description() const override;
    ListResult listCharts() override;
    LoadResult loadChart(qint64 chartId, int version) override;
    HistoryResult history(qint64 chartId) override;
    Result readLatestCharts(chart::ChartKind kind, const std::function<void(const LoadResult &chart)> &take) override;
    SaveResult saveNewChart(const chart::ChartRecord &record) override;
    SaveResult saveVersion(qint64 chartId, int basedOnVersion, const chart::ChartRecord &record) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace chartregister
