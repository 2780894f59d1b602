-- Tables of XIMPOSTAZ are added by the windows that write them.
-- Saved statements of the grid query editor (frmSQL): the query's name, the statement kind
-- with a blank and the statement text, and the table the query belongs to. Names may repeat.
CREATE TABLE tbQuery (
  NOME NVARCHAR(20),
  QUERY NVARCHAR(4000),
  TABELLA NVARCHAR(50)
);
