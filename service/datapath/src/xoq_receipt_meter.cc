#include "xoq_receipt_meter.h"

#include <limits>

void XoqReceiptMeter::restart()
{
    m_bytes = 0;
    m_signedUnits = 0;
    m_signedValue = 0;
}

void XoqReceiptMeter::countBytes(uint64_t bytes)
{
    const uint64_t room = std::numeric_limits<uint64_t>::max() - m_bytes;
    m_bytes += bytes < room ? bytes : room;
}

QString XoqReceiptMeter::refusal(uint32_t unitCode, uint64_t units, uint64_t value)
{
    if (unitCode != kUnitBytes) {
        return QStringLiteral("unit %1 is none the client measures").arg(unitCode);
    }
    if (units < m_signedUnits || value < m_signedValue) {
        return QStringLiteral("%1 units of value %2 are below the %3 of value %4 signed before")
            .arg(units)
            .arg(value)
            .arg(m_signedUnits)
            .arg(m_signedValue);
    }
    // In 128 bits: neither the measure nor the allowance may wrap.
    const unsigned __int128 limit = (unsigned __int128)m_bytes +
                                    (unsigned __int128)m_bytes * kAllowancePerCent / 100 +
                                    kAllowanceBytes;
    if (units > limit) {
        return QStringLiteral("%1 bytes claimed, %2 carried").arg(units).arg(m_bytes);
    }
    if (value > units) {
        return QStringLiteral("value %1 is above its %2 units").arg(value).arg(units);
    }
    m_signedUnits = units;
    m_signedValue = value;
    return QString();
}
