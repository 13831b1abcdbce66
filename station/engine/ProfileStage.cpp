/*
 * Builds the reading profile and the indicators that need no knowledge base, working on the local
 * vvod table (readings below id 71 in rows nom 1 to 5, organ readings 71 to 74). profile runs its
 * steps in a set order. The dominant phase comes from vall2, then smoothing fills vall_avg and
 * vall_avg2 and yields sred, and the export reads those smoothed values. The header follows, and
 * ranks writes m_nom. Only then are rows above id 74 deleted. indicators reads m_nom=1, so it
 * depends on ranks having run first.
 */
#include "station/engine/ProfileStage.h"

#include "common/NumberText.h"
#include "station/data/DataModule.h"
#include "station/data/PointCodes.h"

#include <QDateTime>

namespace {

// Sums of doubles carry rounding noise in their last bits; a phase only wins when its sum is
// larger by more than that noise.
bool clearlyLarger(double value, double than) { return value - than > 1e-9; }

} // namespace

// The smoothing has to come before readingExport, which writes vall_avg2 and is passed sred.
double ProfileStage::profile()
{
    dominantPhase();
    const double sred = smoothing();
    readingExport(sred);
    header();
    ranks();
    // The delete comes last, after every step here that reads vvod.
    exec(QStringLiteral("delete from vvod where id >74"));
    return sred;
}

void ProfileStage::dominantPhase()
{
    // Each valk sums three cyclically adjacent rows centred on row k, e.g. val1 covers rows 5, 1
    // and 2, and val3 covers rows 2, 3 and 4.
    db::Result sums = query(QStringLiteral("select sum(case when nom in (1,2,3) then vall2 else 0 end) as val2,\n"
                                           "sum(case when nom in (2,3,4) then vall2 else 0 end) as val3,\n"
                                           "sum(case when nom in (3,4,5) then vall2 else 0 end) as val4,\n"
                                           "sum(case when nom in (4,5,1) then vall2 else 0 end) as val5,\n"
                                           "sum(case when nom in (5,1,2) then vall2 else 0 end) as val1\n"
                                           "from vvod where id<71"));
    sums.next();
    // The running best is kept as a numtext currency value and converted back for each comparison.
    // Because a later sum must be clearly larger to win, ties go to the lower phase; with val1
    // equal to val3, phase 1 stays.
    qint64 best = numtext::toCurrency(sums.toDouble(QStringLiteral("val1")));
    int winner = 1;
    for (int k = 2; k <= 5; ++k) {
        const double value = sums.toDouble(QStringLiteral("val%1").arg(k));
        if (clearlyLarger(value, numtext::fromCurrency(best))) {
            best = numtext::toCurrency(value);
            winner = k;
        }
    }
    // The phase number picks one of the constitution texts, counting from ConstitutionOfPhaseOne.
    put(QStringLiteral("ra"), QStringLiteral("konst"), d(EngineText::ConstitutionOfPhaseOne, winner - 1));
}

double ProfileStage::smoothing()
{
    // The mean of vall2 is taken once and used for both passes, not recomputed from vall_avg; an
    // empty table gives 0.
    const QString m =
        numtext::fourDecimal(scalar(QStringLiteral("select avg(vall2) as sr1 From vvod Where id<71")).value_or(0));
    // With a usb source the readings are copied unsmoothed. Otherwise each is pulled halfway to
    // the mean twice, which gives (vall2+3m)/4; for example vall2 0.8 and m 0.4 give vall_avg 0.6
    // and vall_avg2 0.5.
    if (m_in.usb != 0) {
        exec(QStringLiteral("update vvod set vall_avg=vall2  Where id<71"));
        exec(QStringLiteral("update vvod set vall_avg2=vall_avg Where id<71"));
    } else {
        exec(QStringLiteral("update vvod set vall_avg=(vall2+") + m + QStringLiteral(")/2  Where id<71"));
        exec(QStringLiteral("update vvod set vall_avg2=(vall_avg+") + m + QStringLiteral(")/2  Where id<71"));
    }
    // sred goes through the same currency round trip as the phase sums.
    return numtext::fromCurrency(
        numtext::toCurrency(scalar(QStringLiteral("select avg(vall_avg2) as sr1 From vvod Where id<71")).value_or(0)));
}

void ProfileStage::readingExport(double sred)
{
    const QString measurements = QStringLiteral("izm");
    db::Result rows = query(QStringLiteral("select id,name,nom,vall,vall_avg2 from vvod where id<71 order by id"));
    // The suffix q comes from the row's position in id order, cycling 1 to 5, not from its nom
    // column.
    for (int q = 1; rows.next(); q = q % 5 + 1) {
        const QString key = rows.text(QStringLiteral("name")) + QString::number(q);
        put(measurements, key, numberText(rows.toDouble(QStringLiteral("vall"))));
        put(measurements, key + QLatin1Char('_'), numberText(rows.toDouble(QStringLiteral("vall_avg2"))));
    }
    // Raw points are only exported for usb equal to 1, while smoothing is skipped for any non-zero
    // usb.
    if (m_in.usb == 1) {
        db::Result raw = query(QStringLiteral("select * from izmerusb"));
        for (int q = 1; raw.next(); q = q % 5 + 1) {
            for (int p = 0; p < points::kCount; ++p)
                put(measurements, points::codes()[p] + QString::number(q),
                    numberText(raw.toDouble(points::columns()[p])));
        }
    }
    db::Result organs =
        query(QStringLiteral("select id,name,nom,vall,vall_avg2 from vvod where id>70 and id<75 order by id"));
    // At most four organ readings are written, as org1 to org4.
    for (int q = 1; organs.next() && q <= 4; ++q)
        put(measurements, QStringLiteral("org%1").arg(q), numberText(organs.toDouble(QStringLiteral("vall"))));
    put(QStringLiteral("osn"), QStringLiteral("sred"), numtext::fourDecimal(sred));
}

void ProfileStage::header()
{
    const QString osn = QStringLiteral("osn");
    // The report date comes from the central server's now(), parsed from its first 19 characters.
    db::Result now = central(QStringLiteral("select now() as dat"));
    now.next();
    const QDate date =
        QDateTime::fromString(now.text(QStringLiteral("dat")).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
    put(osn, QStringLiteral("dat"), numtext::dateText(date));
    // The follow-up date is 365 days on, not the same calendar day a year later.
    put(osn, QStringLiteral("dat2"), numtext::dateText(date.addDays(365)));
    put(osn, QStringLiteral("fio"), m_in.patient.name);
    put(osn, QStringLiteral("galob"), m_in.complaint);
    const db::Result& op = m_data.operatorRow();
    // Each operator field is empty when the operator row is not positioned or lacks that column.
    const auto field = [&op](const char* name) {
        return op.atRow() && op.hasColumn(QLatin1String(name)) ? op.text(QLatin1String(name)) : QString();
    };
    put(osn, QStringLiteral("fiop"), field("fio"));
    put(osn, QStringLiteral("email"), field("email"));
    put(osn, QStringLiteral("email2"), field("dop_email"));
    put(osn, QStringLiteral("tel1"), field("tel1"));
    put(osn, QStringLiteral("tel2"), field("tel2"));
    put(osn, QStringLiteral("tel3"), field("tel3"));
    put(osn, QStringLiteral("sait"), field("Sait"));
    put(osn, QStringLiteral("prim"), field("prim"));
    // An invalid birth date leaves dat_r empty.
    put(osn, QStringLiteral("dat_r"), m_in.patient.birth.isValid() ? numtext::dateText(m_in.patient.birth) : QString());
}

void ProfileStage::ranks()
{
    // r restarts every five rows, so when each name has five readings, the one with the highest
    // vall2 gets m_nom 1 and the lowest gets 5; no more than 70 rows are ranked.
    db::Result list = query(QStringLiteral("select * from vvod where id<71 Order by name, vall2 desc"));
    for (int i = 0, r = 1; i < 70 && list.next(); ++i, r = r % 5 + 1)
        exec(QStringLiteral("update vvod set m_nom =%1 where  id=%2").arg(r).arg(list.text(QStringLiteral("id"))));
}

// Indicators that need no knowledge base: ZA marker, protection stage, extremes, row balance.
double ProfileStage::indicators()
{
    const double a =
        scalar(QStringLiteral("select avg(v.vall) as vall from vvod v  where id in (66,67,68,69)")).value_or(0);
    const double b =
        scalar(QStringLiteral("select max(v.vall) as vall from vvod v  where id in (66,67,68,69)")).value_or(0);
    const double c = scalar(QStringLiteral("select max(v.vall) as vall from vvod v  where id in (70)")).value_or(0);
    // klMut takes reading 70 only when it exceeds the largest of readings 66 to 69, else their
    // mean, so onko is 1 exactly when reading 70 is above that maximum. For example, b 0.3 and c
    // 0.4 give klMut 0.4 and onko 1.
    const double klMut = b < c ? c : a;
    put(QStringLiteral("Gr_onko"), QStringLiteral("st1"),
        numtext::scientific(numtext::roundHalfEven(0.85 * b / 25, 2)));
    put(QStringLiteral("Gr_onko"), QStringLiteral("st2"),
        numtext::scientific(numtext::roundHalfEven(0.85 * klMut / 25, 2)));
    const double onko = klMut > b ? 1.0 : 0.0;
    const QString ra = QStringLiteral("ra");
    put(ra, QStringLiteral("onko"), numtext::fixed(onko, 4, 1));
    put(ra, QStringLiteral("kl_mut"), numtext::fixed(klMut, 4, 3));

    if (onko != 0) {
        m_out.protectionStage = 7;
    } else {
        // Among the readings ranked first, the one with the largest vall decides, and the highest
        // nom wins a tie. Its row plus one is the stage, e.g. row 3 gives stage 4, and with no
        // ranked readings the stage is 0.
        db::Result top = query(QStringLiteral("select id,nom,vall2 from vvod where id<71 and vall=(select max(vall) as "
                                              "mm from vvod where id<71 and m_nom=1) and m_nom=1 Order by nom desc"));
        m_out.protectionStage = top.next() ? top.toInt(QStringLiteral("nom")) + 1 : 0;
    }
    put(ra, QStringLiteral("st_zashl"),
        d(EngineText::ProtectionStage) + QLatin1Char(' ') + QString::number(m_out.protectionStage) + QLatin1Char(' ')
            + d(EngineText::OfSeven));
    put(ra, QStringLiteral("st_zashln"), QString::number(m_out.protectionStage));

    put(ra, QStringLiteral("min_d"),
        numtext::fixed(scalar(QStringLiteral("select min(v.vall) as vall from vvod v  where id<71")).value_or(0), 4,
                       3));
    put(ra, QStringLiteral("max_d"),
        numtext::fixed(scalar(QStringLiteral("select max(v.vall) as vall from vvod v  where id<71")).value_or(0), 4,
                       3));
    earlyLateRows();
    firstRowSpread();
    return onko;
}

void ProfileStage::earlyLateRows()
{
    // t12 and t45 add up, over all names, each name's largest reading in rows 1–2 and in rows 4–5.
    const double t12 = scalar(QStringLiteral("select sum(a.vet_tep) as vall from ( SELECT name, max(vall) as vet_tep "
                                             "FROM vvod where id<71 and nom in (1,2) group by name) a"))
                           .value_or(0);
    const double t45 = scalar(QStringLiteral("select sum(a.vet_tep) as vall from ( SELECT name, max(vall) as vet_tep "
                                             "FROM vvod where id<71 and nom in (4,5) group by name) a"))
                           .value_or(0);
    db::Result rows =
        query(QStringLiteral("SELECT Sum(case when nom=2 then vall else 0 end) AS tep1,  Sum(case when nom=3 then vall "
                             "else 0 end) AS tep2, Sum(case when nom=4 then vall else 0 end) AS tep3,Sum(case when "
                             "nom=5 then vall else 0 end) AS tep4 FROM vvod WHERE (vvod.id<71)"));
    rows.next();
    // With every reading of rows 1, 2, 4 and 5 at zero both shares are taken as 0: the late rows
    // are named, as for any balance that does not favour the early ones.
    const double total = t12 + t45;
    // Equal shares fall to the late-phase text, since only r1 > r2 names the early phases.
    const double r1 = total != 0 ? t12 / total : 0;
    const double r2 = total != 0 ? t45 / total : 0;
    const QString first = d(EngineText::Processes) + QLatin1Char(' ')
        + (r1 > r2 ? d(EngineText::EarlyPhasesPrevail) : d(EngineText::LatePhasesPrevail));
    double tep[4];
    for (int i = 0; i < 4; ++i)
        tep[i] = rows.toDouble(QStringLiteral("tep%1").arg(i + 1));
    QString second;
    // A peak is named only when one of rows 2 to 5 is strictly larger than the other three; any
    // tie for the top leaves the second part empty. tep1 is row 2, hence the index into
    // PeakInPhaseTwo.
    for (int i = 0; i < 4 && second.isEmpty(); ++i) {
        bool largest = true;
        for (int j = 0; j < 4; ++j)
            largest = largest && (i == j || tep[i] > tep[j]);
        if (largest)
            second = d(EngineText::PeakInPhaseTwo, i);
    }
    put(QStringLiteral("an_proc"), QStringLiteral("st2"), first + QLatin1Char(' ') + second);
}

void ProfileStage::firstRowSpread()
{
    const double t1 =
        scalar(QStringLiteral("SELECT avg(vall) AS t1 FROM vvod WHERE (vvod.id<71) and nom=1")).value_or(0);
    // n counts the readings of row 1 that lie above the row's own mean.
    const int n = int(scalar(QStringLiteral("SELECT sum(case when vall>") + numtext::fourDecimal(t1)
                             + QStringLiteral(" then 1 else 0 end) AS t1 FROM vvod WHERE (vvod.id<71) and nom=1"))
                          .value_or(0));
    // With n at 0 no st1 text is written; otherwise, for example, n 5 gives the moderate text and
    // 10 or more the strong one.
    if (n >= 1)
        put(QStringLiteral("Ob_disb"), QStringLiteral("st1"),
            d(n <= 3       ? EngineText::SlightImbalance
                  : n <= 6 ? EngineText::ModerateImbalance
                  : n <= 9 ? EngineText::MarkedImbalance
                           : EngineText::StrongImbalance)
                + QLatin1Char(' '));
    // st2 is always written, as n over 12.
    put(QStringLiteral("Ob_disb"), QStringLiteral("st2"), numtext::fourDecimal(n / 12.0));
}
