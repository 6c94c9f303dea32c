#pragma once
// Parses one statement of the Local SQL dialect into a syntax tree:
//   SELECT [DISTINCT] * | items FROM tables [WHERE] [GROUP BY] [HAVING] [ORDER BY]
//   INSERT INTO "path" [(columns)] VALUES (...)[, (...)] | SELECT ...
//   UPDATE "path" [alias] SET [alias.]field=expr, ... [WHERE ...]
//   DELETE FROM "path" [alias] [WHERE ...]
//   CREATE TABLE "path" (NAME CHAR(n) | DECIMAL(n[,m]) | DATE, ...)
//   ALTER TABLE "path" ADD NAME type | DROP NAME [, ...]
// Keywords are case-insensitive. Tables are double-quoted paths in table position.
#include "store/sql/SqlAst.h"

namespace kvt::store::sql {

// Throws SqlError with the place of the first problem.
std::unique_ptr<Statement> parseStatement(const QString &text);

} // namespace kvt::store::sql
