-- The register of cases ("картотека") of ЗУБНАЯ ФОРМУЛА on a PostgreSQL server (15 or
-- later). The program never creates or changes these tables on a server: the bureau's
-- administrator runs this script, as a superuser, in the database the experts are to
-- use, and runs it again for every further expert:
--
--     createdb quarnelis
--     createuser --pwprompt ivanov
--     psql -d quarnelis -v expert=ivanov -f quarnelis-register.sql
--
-- It is safe to run again: what is there is kept, what is missing is made, and the
-- rights are set anew. Without `-v expert=...` it only makes or checks the tables and
-- the roles.
--
-- Two roles, neither of which can log in:
--   quarnelis_owner   owns the tables; nobody needs to be it.
--   quarnelis_expert  what every expert's login is given: reads the register, adds
--                     charts and versions of charts, and can change or remove nothing.
-- Who saved a version and when is the server's to say (session_user, its own clock),
-- not the expert's: those two columns are left out of what an expert may insert.

\set ON_ERROR_STOP on
\set QUIET on

BEGIN;

-- A register of a newer program is left alone: this script would take its rights away.
DO $$
BEGIN
    -- Nested, as the inner statement cannot even be planned before the table exists.
    IF to_regclass('register_info') IS NOT NULL THEN
        IF EXISTS (SELECT 1 FROM register_info WHERE name = 'schema' AND value <> '1') THEN
            RAISE EXCEPTION 'this database holds a register of another schema version (%); this script makes version 1',
                (SELECT value FROM register_info WHERE name = 'schema');
        END IF;
    END IF;
END
$$;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quarnelis_owner') THEN
        CREATE ROLE quarnelis_owner NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quarnelis_expert') THEN
        CREATE ROLE quarnelis_expert NOLOGIN;
    END IF;
END
$$;

CREATE TABLE IF NOT EXISTS register_info (
    name text PRIMARY KEY,
    value text NOT NULL
);
INSERT INTO register_info (name, value) VALUES ('schema', '1') ON CONFLICT (name) DO NOTHING;

-- One row a case; a case number stands once for each kind of chart.
CREATE TABLE IF NOT EXISTS charts (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    kind text NOT NULL CHECK (kind IN ('postmortem', 'antemortem')),
    case_number text NOT NULL CHECK (case_number <> ''),
    -- The chart's line in the program's list, written by chart_versions_summary() below
    -- whenever a version is added, never by an expert.
    summary text,
    UNIQUE (kind, case_number)
);

-- Every save of a chart is a new row; none is ever changed or removed.
CREATE TABLE IF NOT EXISTS chart_versions (
    chart_id bigint NOT NULL REFERENCES charts (id),
    version integer NOT NULL CHECK (version >= 1),
    saved_by text NOT NULL DEFAULT session_user,
    os_user text NOT NULL,
    saved_at timestamp(3) without time zone NOT NULL DEFAULT (statement_timestamp() AT TIME ZONE 'UTC'),
    appendix_number text NOT NULL DEFAULT '',
    conclusion_number text NOT NULL DEFAULT '',
    examined_on date,
    surname text NOT NULL DEFAULT '',
    given_name text NOT NULL DEFAULT '',
    patronymic text NOT NULL DEFAULT '',
    birth_date date,
    birth_year integer CHECK (birth_year BETWEEN 1800 AND 2200),
    missing_on date,
    source text NOT NULL DEFAULT '',
    source_date date,
    age text NOT NULL DEFAULT '',
    expert text NOT NULL DEFAULT '',
    notes text NOT NULL DEFAULT '',
    -- The 32 teeth in FDI order (11..18, 21..28, 31..38, 41..48), each "status,filling,caries"
    -- or "?" for a tooth of which nothing is known, joined by ';'.
    teeth text NOT NULL,
    PRIMARY KEY (chart_id, version)
);

-- Only the next version of a chart may be added. Two experts who opened the same version
-- both try to add the one after it: the primary key lets the first in and refuses the
-- other, who is then told who saved before them, instead of one save hiding the other.
CREATE OR REPLACE FUNCTION chart_versions_next_only() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = pg_catalog, public
AS $$
BEGIN
    IF NEW.version <> COALESCE((SELECT max(version) FROM chart_versions WHERE chart_id = NEW.chart_id), 0) + 1 THEN
        RAISE EXCEPTION 'version % of chart % is not the next one', NEW.version, NEW.chart_id
            USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER chart_versions_next_only
    BEFORE INSERT ON chart_versions
    FOR EACH ROW EXECUTE FUNCTION chart_versions_next_only();

-- The chart's line in the list as its latest version has it, so that the program reads
-- one value a chart instead of eleven: the id, the kind (0 post-mortem, 1 ante-mortem),
-- the case number, the version, who saved it and when, the person's surname, given name
-- and patronymic, the date the list shows and the expert, separated by U+001F, which is
-- why no text may hold that character. The experts may not change charts, so the
-- function runs with its owner's rights; its search_path is fixed so that nobody's own
-- objects can stand in for the tables.
CREATE OR REPLACE FUNCTION chart_versions_summary() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = pg_catalog, public
AS $$
DECLARE
    chart_kind text;
    chart_case text;
BEGIN
    SELECT kind, case_number INTO chart_kind, chart_case FROM public.charts WHERE id = NEW.chart_id;
    IF strpos(chart_case, chr(31)) > 0 OR strpos(NEW.saved_by, chr(31)) > 0 OR strpos(NEW.surname, chr(31)) > 0
        OR strpos(NEW.given_name, chr(31)) > 0 OR strpos(NEW.patronymic, chr(31)) > 0
        OR strpos(NEW.expert, chr(31)) > 0 THEN
        RAISE EXCEPTION 'a text of version % of chart % holds the character U+001F', NEW.version, NEW.chart_id
            USING ERRCODE = 'check_violation';
    END IF;
    UPDATE public.charts
        SET summary = concat_ws(chr(31), NEW.chart_id, CASE chart_kind WHEN 'antemortem' THEN '1' ELSE '0' END,
                                chart_case, NEW.version, NEW.saved_by,
                                to_char(NEW.saved_at, 'YYYY-MM-DD HH24:MI:SS.MS'),
                                NEW.surname, NEW.given_name, NEW.patronymic,
                                coalesce(to_char(CASE chart_kind WHEN 'antemortem' THEN NEW.missing_on
                                                                 ELSE NEW.examined_on END, 'YYYY-MM-DD'), ''),
                                NEW.expert)
        WHERE id = NEW.chart_id;
    RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER chart_versions_summary
    AFTER INSERT ON chart_versions
    FOR EACH ROW EXECUTE FUNCTION chart_versions_summary();

ALTER TABLE register_info OWNER TO quarnelis_owner;
ALTER TABLE charts OWNER TO quarnelis_owner;
ALTER TABLE chart_versions OWNER TO quarnelis_owner;
ALTER FUNCTION chart_versions_next_only() OWNER TO quarnelis_owner;
ALTER FUNCTION chart_versions_summary() OWNER TO quarnelis_owner;

-- The rights, set anew from nothing, so that a right given by hand does not linger.
REVOKE ALL ON register_info, charts, chart_versions FROM PUBLIC, quarnelis_expert;
REVOKE ALL ON FUNCTION chart_versions_next_only() FROM PUBLIC;
REVOKE ALL ON FUNCTION chart_versions_summary() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION chart_versions_next_only() TO quarnelis_expert;
GRANT EXECUTE ON FUNCTION chart_versions_summary() TO quarnelis_expert;

GRANT SELECT ON register_info TO quarnelis_expert;
GRANT SELECT ON charts TO quarnelis_expert;
GRANT INSERT (kind, case_number) ON charts TO quarnelis_expert;
GRANT SELECT ON chart_versions TO quarnelis_expert;
GRANT INSERT (chart_id, version, os_user, appendix_number, conclusion_number, examined_on,
              surname, given_name, patronymic, birth_date, birth_year, missing_on, source,
              source_date, age, expert, notes, teeth)
    ON chart_versions TO quarnelis_expert;

\if :{?expert}
GRANT quarnelis_expert TO :"expert";
\endif

COMMIT;
