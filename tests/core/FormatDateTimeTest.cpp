#include <gtest/gtest.h>

#include "FormatTestSupport.h"
#include "framework/core/DateTime.h"

using namespace qv;

namespace {

const TFormatSettings English = TFormatSettings::English();

// Thursday 18 June 2020, 18:05:09.007.
const TDateTime Sample = EncodeDate(2020, 6, 18) + EncodeTime(18, 5, 9, 7);

// Fixes "now" for one test.
class FixedClock {
public:
    explicit FixedClock(const QDateTime &now)
    {
        SetClock([now] { return now; });
    }
    ~FixedClock() { SetClock(nullptr); }
};

TEST(DateTime, EncodesDaysSinceTheEpoch)
{
    const struct {
        int year, month, day;
        double serial;
    } cases[] = {{1899, 12, 30, 0},   {1900, 1, 1, 2},    {2020, 6, 18, 44000},
                 {1899, 12, 29, -1},  {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
                 {2000, 2, 29, 36585}};
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial) << c.year;
        int year = 0, month = 0, day = 0;
        DecodeDate(c.serial, year, month, day);
        EXPECT_EQ(QDate(year, month, day), QDate(c.year, c.month, c.day)) << c.serial;
    }
}

TEST(DateTime, RejectsDatesAndTimesThatDoNotExist)
{
    TDateTime value = 0;
    EXPECT_FALSE(TryEncodeDate(2021, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, value));
    EXPECT_FALSE(TryEncodeDate(10000, 1, 1, value));
    EXPECT_THROW(EncodeDate(2020, 13, 1), EConvertError);
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, value));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, value));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, value));
    EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

TEST(DateTime, TimeIsTheFractionOfTheDay)
{
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeTime(Sample, hour, minute, second, millisecond);
    EXPECT_EQ(QTime(hour, minute, second, millisecond), QTime(18, 5, 9, 7));
}

TEST(DateTime, BeforeTheEpochTheTimeStillCountsForward)
{
    const QDateTime morning(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_EQ(QDateTimeToDateTime(morning), -1.25);
    EXPECT_EQ(DateTimeToQDateTime(-1.25), morning);
    EXPECT_EQ(DateTimeToQDateTime(-0.25), QDateTime(QDate(1899, 12, 30), QTime(6, 0)));
}

TEST(DateTime, ConvertsToAndFromQDateTime)
{
    const QDateTime evening(QDate(2020, 6, 18), QTime(18, 5, 9, 7));
    EXPECT_EQ(DateTimeToQDateTime(Sample), evening);
    EXPECT_NEAR(QDateTimeToDateTime(evening), Sample, 1e-10);
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
}

TEST(DateTime, AHairBeforeMidnightIsTheNextDay)
{
    const TDateTime almost = 44000.9999999999;
    EXPECT_EQ(DateTimeToQDateTime(almost), QDateTime(QDate(2020, 6, 19), QTime(0, 0)));
}

TEST(DateTime, NowComesFromTheReplaceableClock)
{
    {
        FixedClock clock(QDateTime(QDate(2020, 6, 18), QTime(18, 0)));
        EXPECT_EQ(Now(), 44000.75);
    }
    const TDateTime real = QDateTimeToDateTime(QDateTime::currentDateTime());
    EXPECT_NEAR(Now(), real, 1.0 / 24);
}

TEST(FormatDateTime, Directives)
{
    const struct {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss.zzz", "2020-06-18 18:05:09.007"},
        {"d/m/yy", "18/6/20"},
        {"ddd, mmm d", "Thu, Jun 18"},
        {"dddd, mmmm d, yyyy", "Thursday, June 18, 2020"},
        {"ddddd", "6/18/2020"},
        {"dddddd", "Thursday, June 18, 2020"},
        {"mm", "06"},
        // Right after an hour, m is the minute.
        {"h:mm", "18:05"},
        {"h:m", "18:5"},
        {"h:mm am/pm", "6:05 pm"},
        {"hh:nn AM/PM", "06:05 PM"},
        {"h a/p", "6 p"},
        {"h:nn ampm", "6:05 PM"},
        {"t", "6:05 PM"},
        {"tt", "6:05:09 PM"},
        {"c", "6/18/2020 6:05:09 PM"},
        {"", "6/18/2020 6:05:09 PM"},
        {"z", "7"},
        {"e", "2020"},
        {"'Date:' d", "Date: 18"},
        {"\"mm\" mm", "mm 06"},
        {"[d]", "[18]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.pattern), Sample, English),
                  QString::fromLatin1(c.expected))
            << c.pattern;
    }
}

TEST(FormatDateTime, TwelveHourClockAroundMidnightAndNoon)
{
    const TDateTime midnight = EncodeDate(2020, 6, 18);
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight, English),
              QStringLiteral("12 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight + 0.5, English),
              QStringLiteral("12 pm"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h"), midnight, English), QStringLiteral("0"));
}

TEST(FormatDateTime, SeparatorsComeFromTheFormat)
{
    TFormatSettings dots = English;
    dots.DateSeparator = QLatin1Char('.');
    dots.TimeSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatDateTime(QStringLiteral("d/m/yyyy h:nn"), Sample, dots),
              QStringLiteral("18.6.2020 18.05"));
}

TEST(FormatDateTime, SelfReferencingFormatsDoNotRecurseForever)
{
    TFormatSettings looping = English;
    looping.ShortDateFormat = QStringLiteral("ddddd|");
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), Sample, looping), QStringLiteral("||"));
}

TEST(DateTimeToStr, LeavesOutAMidnightTime)
{
    const TDateTime day = EncodeDate(2020, 6, 18);
    EXPECT_EQ(DateTimeToStr(day, English), QStringLiteral("6/18/2020"));
    EXPECT_EQ(DateTimeToStr(day + 0.75, English), QStringLiteral("6/18/2020 6:00:00 PM"));
    EXPECT_EQ(DateToStr(day + 0.75, English), QStringLiteral("6/18/2020"));
    EXPECT_EQ(TimeToStr(0.25, English), QStringLiteral("6:00:00 AM"));
}

TEST(StrToDateTime, ReadsDatesAndTimesInTheFormatsOrder)
{
    FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    TFormatSettings dayFirst = English;
    dayFirst.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    TFormatSettings yearFirst = English;
    yearFirst.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    yearFirst.DateSeparator = QLatin1Char('-');

    const struct {
        const char *text;
        const TFormatSettings &settings;
        double expected;
    } cases[] = {
        {"6/18/2020", English, 44000},
        {" 6 / 18 / 2020 ", English, 44000},
        {"6/18/2020/", English, 44000},
        {"6/18/2020 6:00 PM", English, 44000.75},
        {"6/18/2020 18:00", English, 44000.75},
        {"6/18/2020 pm 6:00", English, 44000.75},
        {"6/18/2020 6:00:00.5", English, 44000 + EncodeTime(6, 0, 0, 5)},
        {"18:00", English, 0.75},
        {"12:00 AM", English, 0},
        {"12:30 PM", English, EncodeTime(12, 30, 0, 0)},
        // Day and month alone take the current year; two-digit years the century window.
        {"6/18", English, EncodeDate(2024, 6, 18)},
        {"6/18/20", English, 44000},
        {"6/18/74", English, EncodeDate(1974, 6, 18)},
        {"6/18/73", English, EncodeDate(2073, 6, 18)},
        {"18/06/2020", dayFirst, 44000},
        {"2020-06-18", yearFirst, 44000},
        {"1/1/0001", English, -693593},
    };
    for (const auto &c : cases) {
        TDateTime value = -1;
        EXPECT_TRUE(TryStrToDateTime(QString::fromLatin1(c.text), value, c.settings)) << c.text;
        EXPECT_NEAR(value, c.expected, 1e-9) << c.text;
    }
}

TEST(StrToDateTime, RejectsTextsThatAreNotDateTimes)
{
    for (const char *text :
         {"", "abc", "13/1/2020", "2/30/2020", "6/18/2020 25:00", "13:00 PM", "0:30 AM",
          "6/18/2020 6:00 PM x", "6/18/2020x", "6-18-2020", "44000.75"}) {
        TDateTime value = 7;
        EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(text), value, English)) << text;
        EXPECT_EQ(value, 7) << text;
    }
}

TEST(StrToDateTime, ThrowsAConversionErrorNamingTheText)
{
    EXPECT_EQ(ConvertErrorMessage([] { StrToDateTime(QStringLiteral("abc"), English); }),
              QStringLiteral("'abc' is not a valid date and time"));
}

TEST(StrToDate, TakesADateWithoutATime)
{
    TDateTime value = 0;
    EXPECT_TRUE(TryStrToDate(QStringLiteral("6/18/2020"), value, English));
    EXPECT_EQ(value, 44000);
    EXPECT_FALSE(TryStrToDate(QStringLiteral("6/18/2020 6:00"), value, English));
    EXPECT_FALSE(TryStrToDate(QStringLiteral("6:00"), value, English));
}

}  // namespace
