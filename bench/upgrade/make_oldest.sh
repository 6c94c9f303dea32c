#!/usr/bin/env bash
# Rewrites a data folder of the current layout into the oldest layout older versions left behind:
#   bench/upgrade/make_oldest.sh KVTCTL SOURCE_DIR TARGET_DIR
# The applications lose the address, marks, vouchers and telephone; the inquiries lose DETINEIN and get
# the fields dropped since; the members lose the school, voucher and identity-card fields; the decisions
# lose COPII2 and the application data. Every row is kept.
set -euo pipefail
kvtctl="$1"; source="$2"; target="$3"
mkdir -p "$target"
rm -f "$target"/*.DBF "$target"/*.dbf "$target"/Vozadazuv.set
cp "$source"/CERERI.DBF "$source"/ANCHETE.DBF "$source"/OAMENI.DBF "$source"/DECIZII.DBF "$target"/
sql() { printf '%s\n' "$@" | "$kvtctl" sql --data "$target" - > /dev/null; }
sql "ALTER TABLE \"$target/CERERI.DBF\"" \
    "DROP STRADA, DROP STRNR, DROP BLOC, DROP SCARA, DROP ETAJ, DROP APT, DROP OFPOST, DROP CODPOST," \
    "DROP L416, DROP CALDURA, DROP TSG, DROP STCIV, DROP SITSCOL, DROP NRCAMERE, DROP ASIG, DROP TEL"
sql "ALTER TABLE \"$target/ANCHETE.DBF\"" \
    "DROP DETINEIN, ADD TIPLOC CHAR(20), ADD RJLOC CHAR(20), ADD NRCAMERE DECIMAL(6,0), ADD SUPLOC DECIMAL(6,0)," \
    "ADD BUNURI CHAR(60), ADD IGIENA CHAR(20), ADD LOCCU CHAR(20), ADD TEREN DECIMAL(6,0), ADD CLADIRI CHAR(40)," \
    "ADD SPATII CHAR(40), ADD ALTEB CHAR(60), ADD STARES CHAR(40), ADD NEVOIS CHAR(60), ADD ASPECTES CHAR(80)"
sql "UPDATE \"$target/ANCHETE.DBF\"" "SET TIPLOC=\"casa\", RJLOC=\"proprietar\", NRCAMERE=3, BUNURI=\"televizor, frigider\""
sql "ALTER TABLE \"$target/OAMENI.DBF\"" \
    "DROP SUSPENDAT, DROP TSG, DROP GRADINITA, DROP CLASA, DROP ABSENTE, DROP DIMINUARE," \
    "DROP CISERIA, DROP CINR, DROP CIDATA, DROP CIELIB, DROP CIDATAEXP"
sql "ALTER TABLE \"$target/DECIZII.DBF\"" "DROP COPII2, DROP CERENR, DROP CEREDATA, DROP PRIMAR"
printf '[SETARI]\r\nPRIMAR=POPESCU ION\r\n[INDEX]\r\nVersiune=120\r\n' > "$target/Vozadazuv.set"
