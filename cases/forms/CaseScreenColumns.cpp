/*
 * Defines the columns of the case screen's four grids as caption, field, band and width. The col
 * helper turns Latin-1 literals into a GridColumn, with no band by default. Columns that share a
 * band sit next to each other in each list, so the header can show the band once over the group.
 * The decision amount column CUANTUMC is not read from the result set; its compute function
 * derives it per row from SUMA and SUMA2.
 */
#include "cases/forms/CaseScreenColumns.h"

#include "cases/CaseScreen.h"
#include "store/engine/ResultSet.h"

namespace kvt::cases {
namespace {

// The brace initializer follows GridColumn's member order: caption, field, band, width.
GridColumn col(const char *caption, const char *field, int width, const char *band = "") {
    return {QString::fromLatin1(caption), QString::fromLatin1(field), QString::fromLatin1(band), width};
}

} // namespace

QList<GridColumn> applicationColumns() {
    // The three "Alte ajutoare" columns and the three "Adresa" columns are kept together so that
    // each band covers one run of columns.
    return {col("Nr.", "CERENR", 45),
            col("Din data", "CEREDATA", 78),
            col("Solicitant", "NUME", 200),
            col("CNP", "CNP", 112),
            col("Telefon", "TEL", 120),
            col("Stare", "STARE", 95),
            col("TSG", "TSG", 36, "Alte ajutoare"),
            col("L416", "L416", 38, "Alte ajutoare"),
            col("Caldura", "CALDURA", 54, "Alte ajutoare"),
            col("Localitatea", "LOCALIT", 120, "Adresa"),
            col("Strada", "STRADA", 140, "Adresa"),
            col("Nr.", "STRNR", 45, "Adresa")};
}

QList<GridColumn> inquiryColumns() { return {col("Data anchetei", "LADATA", 100)}; }

QList<GridColumn> decisionColumns() {
    GridColumn amount = col("Cuantum", "CUANTUMC", 70);
    // The compute function is called with the result set and a row and returns the cell value for
    // that row.
    amount.compute = [](const store::ResultSet &rows, int row) -> QVariant {
        // Both column positions are looked up by name on each call; if either column is absent, an
        // empty value is returned instead of an amount.
        const int suma = rows.columnIndex(QStringLiteral("SUMA"));
        const int suma2 = rows.columnIndex(QStringLiteral("SUMA2"));
        if (suma < 0 || suma2 < 0)
            return {};
        // The row's SUMA and SUMA2 values are passed to amountInForce, which gives the shown
        // amount.
        return amountInForce(rows.value(row, suma), rows.value(row, suma2));
    };
    return {col("Data", "DATADEC", 80), col("Nr.", "NRDEC", 60),  col("Tip dispozitie", "TIPDEC", 190),
            col("Luna", "LUNA0", 80),   col("Anul", "ANUL0", 50), amount};
}

QList<GridColumn> memberColumns() {
    // Two columns are titled "Expira la": EXPIRA stands alone, while CIDATAEXP sits under the
    // "C.I." band, which tells them apart.
    return {col("Nume si prenume", "NUME", 200),
            col("CNP", "CNPDATA", 110),
            col("Data nasterii", "DATAN", 80),
            col("Rel. de rudenie", "RUDACLAR", 110),
            col("Suspen- dat", "SUSPENDAT", 50, "Situatie scolara"),
            col("Abs.", "ABSENTE", 40, "Situatie scolara"),
            col("Diminuare %", "DIMINUARE", 70, "Situatie scolara"),
            col("Ocupatia", "OCUPCLAR", 130),
            col("Venit", "CUANTUMV", 60),
            col("Alte venituri", "CUANTUMA", 60),
            col("TSG", "TSG", 35),
            col("Expira la", "EXPIRA", 80),
            col("Motivul expirarii", "MOTIV", 230),
            col("Seria", "CISERIA", 45, "C.I."),
            col("Nr.", "CINR", 70, "C.I."),
            col("Data eliberarii", "CIDATA", 80, "C.I."),
            col("Eliberat de", "CIELIB", 120, "C.I."),
            col("Expira la", "CIDATAEXP", 80, "C.I."),
            col("Gradinita/Scoala", "GRADINITA", 150),
            col("Clasa", "CLASA", 60)};
}

} // namespace kvt::cases
