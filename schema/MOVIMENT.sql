-- Tables of MOVIMENT are added by the windows that write them.
-- Customer orders (the credit exposure reads those not yet fulfilled).
CREATE TABLE tbMovOC (
  NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY,
  NUMERO INT,
  NUMEROBIS NVARCHAR(10),
  DATA NVARCHAR(8),
  CODICE_CF INT,
  NOMIN_CF NVARCHAR(100),
  TOTXXX FLOAT DEFAULT 0,
  RUNDOC SMALLINT DEFAULT 0
);
-- Supplier orders (the credit exposure reads those not yet fulfilled).
CREATE TABLE tbMovOF (
  NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY,
  NUMERO INT,
  NUMEROBIS NVARCHAR(10),
  DATA NVARCHAR(8),
  CODICE_CF INT,
  NOMIN_CF NVARCHAR(100),
  TOTXXX FLOAT DEFAULT 0,
  RUNDOC SMALLINT DEFAULT 0
);
-- Warehouse movements of a year (the credit exposure reads the suspended sales and purchases).
CREATE TABLE tbMov{yy} (
  NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY,
  NUMERO INT,
  DATA NVARCHAR(8),
  CNT SMALLINT DEFAULT 0,
  Tipo_Caus NVARCHAR(1),
  ClFr_Caus NVARCHAR(1),
  CODICE_CF INT,
  NOMIN_CF NVARCHAR(100),
  TOTXXX FLOAT DEFAULT 0,
  RUNDOC SMALLINT DEFAULT 0
);
