-- Tables of CONTRATTI are added by the windows that write them.
-- Service contracts: the contract reference, its date (ddmmyy) and the customer.
CREATE TABLE tbContratti (
  NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY,
  RIFCONTR NVARCHAR(15),
  DATA NVARCHAR(8),
  CODICE_CF INT,
  NOMIN_CF NVARCHAR(100),
  NOMIN_CF1 NVARCHAR(100)
);
-- Contract categories: short name, description and the account their revenue posts to.
CREATE TABLE tbCategoria (
  CODICE_MRC INT IDENTITY(1,1) PRIMARY KEY,
  TIPO NVARCHAR(10),
  NOTE NVARCHAR(50),
  PCPART NVARCHAR(6)
);
-- Staff resources assigned to contracts.
CREATE TABLE tbAgPers (
  NUMERO INT IDENTITY(1,1) PRIMARY KEY,
  COGNOME NVARCHAR(30),
  NOME NVARCHAR(30)
);
