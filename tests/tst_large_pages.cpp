// The allocator of the vector copy's large tables: small blocks as ordinary memory, blocks
// of 2 MiB and more on 2 MiB boundaries, every element kept as written, and a table that
// grows through the boundary keeps what it held.
#include "surface/large_pages.h"

#include <QTest>

#include <cstdint>

using namespace velmora;

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

// The first element that is not what fill wrote there, or the size.
template <class Vector, class Fill> std::size_t firstWrong(const Vector& v, Fill fill)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] != fill(i))
            return i;
    return v.size();
}

} // namespace

class LargePagesTest : public QObject {
    Q_OBJECT
private slots:
    void blockHoldsWhatIsWritten_data();
    void blockHoldsWhatIsWritten();
    void growingThroughTheBoundaryKeepsTheElements();
};

void LargePagesTest::blockHoldsWhatIsWritten_data()
{
    QTest::addColumn<qulonglong>("elements"); // of 8 bytes
    QTest::addColumn<bool>("onBoundary");
    QTest::newRow("one element") << 1ull << false;
    QTest::newRow("a kilobyte's worth") << 128ull << false;
    QTest::newRow("one element short of 2 MiB") << 262'143ull << false;
    QTest::newRow("exactly 2 MiB") << 262'144ull << true;
    QTest::newRow("one element past 2 MiB") << 262'145ull << true;
    QTest::newRow("12 MiB and a half, a dot table's size") << 1'638'400ull << true;
}

void LargePagesTest::blockHoldsWhatIsWritten()
{
    QFETCH(qulonglong, elements);
    QFETCH(bool, onBoundary);
    LargeVector<std::uint64_t> block(elements);
    QCOMPARE(firstWrong(block, [](std::size_t) { return std::uint64_t(0); }), block.size());
    const auto pattern = [](std::size_t i) { return std::uint64_t(i) * 0x9e3779b97f4a7c15ull; };
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = pattern(i);
    QCOMPARE(firstWrong(block, pattern), block.size());
    if (onBoundary)
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block.data()) % kLargePage, std::uintptr_t(0));
}

void LargePagesTest::growingThroughTheBoundaryKeepsTheElements()
{
    const auto pattern = [](std::size_t i) { return std::uint32_t(i) ^ 0x5a5a5a5au; };
    LargeVector<std::uint32_t> table;
    for (std::size_t i = 0; i < 3 * kLargePage / sizeof(std::uint32_t); ++i)
        table.push_back(pattern(i));
    QCOMPARE(firstWrong(table, pattern), std::size_t(3 * kLargePage / sizeof(std::uint32_t)));
    table.clear();
    table.shrink_to_fit();
    QCOMPARE(table.capacity(), std::size_t(0));
}

QTEST_APPLESS_MAIN(LargePagesTest)
#include "tst_large_pages.moc"
