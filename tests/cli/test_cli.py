"""tavrin-cli end to end: JSON output, exit codes, saved files read by an independent reader."""
import json
import math
import os
import plistlib
import resource
import signal
import stat
import subprocess
import tempfile
import unittest

CLI = os.environ["TAVRIN_CLI"]


def run(*args, **options):
    done = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=60, **options)
    return done.returncode, done.stdout, done.stderr


def design(*args, **options):
    code, out, err = run(*args, **options)
    return code, json.loads(out) if out.strip() else None, err


class FilterCommand(unittest.TestCase):
    def test_hamming_low_pass_prints_the_16_bit_integers(self):
        code, result, _ = design("filter", "--type", "lowpass", "--taps", "25", "--window", "hamming",
                                 "--cutoff", "0.3", "--width", "16")
        self.assertEqual(code, 0)
        self.assertTrue(result["valid"])
        half = [246, -44, -516, -591, 492, 1985, 1384, -2399, -5716, -2128, 10585, 25872, 32767]
        self.assertEqual(result["integerCoefficients"], half + half[-2::-1])
        self.assertAlmostEqual(result["results"]["KEYFDR_3DB_LOW"], 0.329, places=3)

    def test_refusals_and_usage_mistakes(self):
        code, result, _ = design("filter", "--units", "khz", "--fs", "100", "--cutoff", "0.4")
        self.assertEqual(code, 1)
        self.assertEqual(result["note"], "VALID RANGE: fcutoff \u2265  0.500")
        self.assertFalse(result["valid"])
        for bad in (["filter", "--taps"], ["filter", "--window", "triangle"], ["filter", "--cutoff", "abc"],
                    ["nosuchcommand"], []):
            code, out, err = run(*bad)
            self.assertEqual(code, 2, bad)
            self.assertEqual(len(err.strip().splitlines()), 1, bad)
        # A negative number is a value, not an option.
        code, result, _ = design("filter", "--cutoff", "-0.3")
        self.assertEqual(code, 1)
        self.assertTrue(result["note"].startswith("VALID RANGE: fcutoff \u2265"))


class FilterToRequirements(unittest.TestCase):
    REQ = ["--pass-edge", "0.2", "--stop-edge", "0.25", "--ripple", "0.1", "--attenuation", "60"]

    def test_requirements_print_the_chosen_design_its_measure_and_margins_and_save_with_it(self):
        with tempfile.TemporaryDirectory() as library:
            code, result, _ = design("filter", *self.REQ, "--width", "16", "--save", "req",
                                     "--library", library)
            self.assertEqual(code, 0, result)
            chosen = result["requirements"]
            taps = chosen["parameters"]["KEYFP_FILTER_LENGTH"]
            self.assertEqual(len(result["integerCoefficients"]), taps)
            self.assertEqual(chosen["parameters"]["KEYFP_WINDOW_TYPE"], 9)  # Kaiser by default
            self.assertGreaterEqual(taps, chosen["estimatedTaps"] - 40)
            self.assertGreaterEqual(chosen["stopbandMargin"], 0)
            self.assertGreaterEqual(chosen["passbandMargin"], 0)
            self.assertAlmostEqual(chosen["stopbandMargin"], -chosen["stopbandLevel"] - 60)
            self.assertEqual(result["results"]["KEYFDR_STOPBAND_MARGIN"], chosen["stopbandMargin"])
            # The plain reader of the file finds the nineteen keys and the requirements beside them.
            with open(os.path.join(library, "filter", "req.filt"), "rb") as f:
                archive = plistlib.load(f)
            objects = archive["$objects"]
            record = objects[objects[archive["$top"]["root"].data]["NS.objects"][-1].data]
            value = lambda key: objects[record[key].data]
            self.assertEqual(value("reqPassEdge"), 0.2)
            self.assertEqual(value("reqStopbandAttenuation"), 60.0)
            self.assertEqual(value("reqMethod"), 9)
            self.assertEqual(value("dfFilterLengthN"), taps)
            self.assertEqual(record["reqPassEdgeHigh"].data, 0)  # nil: no upper edge for low pass

    def test_band_pass_in_khz_and_a_fixed_window(self):
        code, result, _ = design("filter", "--type", "bandpass", "--units", "khz", "--fs", "48",
                                 "--pass-edge", "6", "12", "--stop-edge", "4.8", "14.4",
                                 "--ripple", "0.1", "--attenuation", "45", "--window", "hamming")
        self.assertEqual(code, 0, result)
        parameters = result["requirements"]["parameters"]
        self.assertEqual(parameters["KEYFP_WINDOW_TYPE"], 2)
        self.assertAlmostEqual(parameters["KEYFP_CENTER_FREQ"], (5.4 + 13.2) / 2)
        self.assertGreater(result["results"]["KEYFDR_TRANSITION_WIDTH_HIGH"], 0)

    def test_refused_schemes_exit_1_with_the_note_and_mistakes_exit_2_in_one_line(self):
        for words, note in (
                (["--pass-edge", "0.2", "--stop-edge", "0.21", "--ripple", "0.1", "--attenuation", "60"],
                 "ERROR - The requirements need about 727 taps (255 at most)"),
                (self.REQ[:-1] + ["95", "--width", "16", "--window", "blackman-harris"],
                 "ERROR - 16-bit coefficients floor the stopband near -92 dB: choose 18 bits or more"),
                (self.REQ[:-1] + ["40", "--window", "rectangular"],
                 "ERROR - The Rectangular window reaches about 16 dB of stopband attenuation, not 40 dB: "
                 "choose Kaiser or another window"),
                (["--pass-edge", "0.3", "--stop-edge", "0.2", "--ripple", "0.1", "--attenuation", "60"],
                 "VALID RANGE: stop edge > pass edge (low pass)"),
                (self.REQ[:-3] + ["0", "--attenuation", "60"], "VALID RANGE: passband ripple Ap > 0 dB")):
            code, result, _ = design("filter", *words)
            self.assertEqual(code, 1, words)
            self.assertEqual(result["note"], note)
            self.assertFalse(result["valid"])
        for bad in (self.REQ[:-2],                                    # no --attenuation
                    self.REQ + ["--taps", "51"],                       # the length is chosen
                    ["--type", "bandpass"] + self.REQ,                 # one edge each for a band
                    ["--pass-edge", "0.1", "0.2", "0.3"] + self.REQ[2:],
                    self.REQ[:-1] + ["nan"],
                    self.REQ + ["--open", "lp"]):
            code, out, err = run("filter", *bad)
            self.assertEqual(code, 2, bad)
            self.assertEqual(out, "", bad)
            self.assertEqual(len(err.strip().splitlines()), 1, (bad, err))

    def test_help_documents_each_requirement_with_its_unit_and_range(self):
        code, out, _ = run("filter", "--help")
        self.assertEqual(code, 0)
        for text in ("--pass-edge", "--stop-edge", "--ripple", "--attenuation", "Ap in dB, > 0",
                     "As in dB, > --ripple", "in the unit of --units", "kaiser (the default here)"):
            self.assertIn(text, " ".join(out.split()), text)


class Usage(unittest.TestCase):
    def test_help_lists_every_option_with_its_units_and_range_and_version_names_the_program(self):
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        for command in ("filter", "signal", "project", "inspect"):
            self.assertIn(command, out)
        expected = {
            "filter": ["--taps NUMBER", "odd, 25 to 255", "--width double|20|19", "KHz or MHz",
                       "Chebyshev upsilon, 0.001 to 6", "--save NAME", "--open NAME", "--library TEXT"],
            "signal": ["--function WHOLE", "(0 to 10, default 0)", "--freq-units mhz|khz", "--parm6",
                       "tau (us or ms)", "--arrays"],
            "project": ["--kind WHOLE", "(1 to 2, default 1)", "--L WHOLE", "(1 to 12, default 1)",
                        "--sign-one WHOLE", "(0 to 2, default 0)", "--auto-filter WHOLE", "file FILE"],
            "inspect": ["file FILE"],
        }
        for command, fragments in expected.items():
            code, out, _ = run(command, "--help")
            self.assertEqual(code, 0, command)
            for fragment in fragments:
                self.assertIn(fragment, out, command)
        code, out, err = run("--version")
        self.assertEqual((code, out, err), (0, "tavrin-cli 0.1\n", ""))

    def test_values_are_checked_as_they_are_read(self):
        library = tempfile.TemporaryDirectory()
        self.addCleanup(library.cleanup)
        designs = ["--library", library.name, "--filter", "lp300fc25", "--signal-one", "Cos10M3Fs300",
                   "--signal-two", "Cos35Fs300"]
        cases = [
            (["filter", "--save", "--curves", "--library", library.name],
             '--save: needs a value, not the option "--curves"'),
            (["filter", "--save=--curves", "--library", library.name], '"--curves"'),
            (["filter", "--library", ""], '--library: needs a value, not ""'),
            (["filter", "--save", "", "--library", library.name], '--save: needs a value, not ""'),
            (["filter", "--taps", "0x19"], '--taps: takes a number in decimal digits, not "0x19"'),
            (["filter", "--cutoff", "nan"], '--cutoff: takes a number in decimal digits, not "nan"'),
            (["filter", "--cutoff", "inf"], "decimal digits"),
            (["filter", "--cutoff", "1e-400"], "--cutoff: takes a number of at least about 2.2e-308"),
            (["filter", "--fs", "4e-320"], "--fs: takes a number of at least about 2.2e-308"),
            (["filter", "--fs", "1e400"], "--fs: takes a number of at most about 1.8e308"),
            (["filter", "--open", "lp", "--taps", "25"], "--open takes its parameters from the design, not --taps"),
            (["signal", "--function", "2.0"], "--function: takes a whole number from 0 to 10, not 2.0"),
            (["project", *designs, "--kind", "3"], "--kind: takes a whole number from 1 to 2, not 3"),
            (["project", *designs, "--L", "13"], "--L: takes a whole number from 1 to 12, not 13"),
            (["project", *designs, "--sign-one", "3"], "--sign-one: takes a whole number from 0 to 2, not 3"),
            (["project", *designs, "--auto-filter", "2"], "--auto-filter: takes a whole number from 0 to 1, not 2"),
            (["project", *designs, "--M", "0x2"], "--M: takes a whole number from 1 to 12, not 0x2"),
            (["project", "--library", library.name, "p.tavrin", "--L", "2"], "a project file brings its own --L"),
            (["project", "--library", library.name, "--filter", "lp300fc25"], "project needs a project file"),
            (["project", "--library", library.name, ""], 'file: needs a value, not ""'),
            (["inspect", ""], 'file: needs a value, not ""'),
        ]
        for words, message in cases:
            code, out, err = run(*words)
            self.assertEqual(code, 2, words)
            self.assertEqual(out, "", words)
            self.assertEqual(len(err.splitlines()), 1, (words, err))
            self.assertIn(message, err, words)
        self.assertFalse(os.path.exists(os.path.join(library.name, "filter", "--curves.filt")))

    def test_a_project_file_with_a_value_out_of_range_is_named(self):
        library = tempfile.TemporaryDirectory()
        self.addCleanup(library.cleanup)
        run("project", "--library", library.name, "--filter", "lp300fc25", "--signal-one", "Cos10M3Fs300",
            "--signal-two", "Cos35Fs300")
        sample = os.path.join(library.name, "projectTwo", "multirateUser300to450.tavrin")
        with open(sample, "rb") as f:
            archive = plistlib.load(f)
        objects = archive["$objects"]
        record = objects[objects[archive["$top"]["root"].data]["NS.objects"][-1].data]
        objects.append(13)
        record["multirateL"] = plistlib.UID(len(objects) - 1)
        odd = os.path.join(library.name, "odd.tavrin")
        with open(odd, "wb") as f:
            plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY)
        code, result, err = design("project", "--library", library.name, odd)
        self.assertEqual(code, 1)
        self.assertEqual((result["note"], result["valid"]), ("", False))
        self.assertEqual(result["parameters"]["KEYMOD_MULTIRATE_L"], 13)
        self.assertEqual(err, "tavrin-cli: the project's L is 13, outside 1 to 12\n")


class FftEngines(unittest.TestCase):
    """The one-shot commands transform without a planner: their output is that of FFTW's plans."""

    EPSILON = 2.0 ** -52

    def outputs(self, *args):
        runs = []
        for engine in ("planned", None):
            env = {k: v for k, v in os.environ.items() if k != "TAVRIN_FFT_ENGINE"}
            if engine:
                env["TAVRIN_FFT_ENGINE"] = engine
            code, result, err = design(*args, env=env)
            self.assertEqual(code, 0, err)
            runs.append(result)
        return runs

    def assert_close(self, planned, plan_free, path=""):
        if isinstance(planned, dict):
            self.assertEqual(planned.keys(), plan_free.keys(), path)
            for key in planned:
                self.assert_close(planned[key], plan_free[key], path + "/" + key)
        elif isinstance(planned, list):
            self.assertEqual(len(planned), len(plan_free), path)
            scale = max([abs(v) for v in planned if isinstance(v, float)], default=1.0)
            for a, b in zip(planned, plan_free):
                if isinstance(a, float):
                    self.assertAlmostEqual(a, b, delta=1e-12 * max(scale, 1.0), msg=path)
                else:
                    self.assert_close(a, b, path)
        elif isinstance(planned, float):
            self.assertAlmostEqual(planned, plan_free, delta=1e-9, msg=path)
        else:
            self.assertEqual(planned, plan_free, path)

    def test_designs_and_a_project_match_the_planned_transforms(self):
        with tempfile.TemporaryDirectory() as library:
            for args in (["filter", "--taps", "255", "--width", "16", "--window", "kaiser", "--param", "6",
                          "--cutoff", "0.3"],
                         ["filter", *FilterToRequirements.REQ, "--width", "16"],
                         ["signal", "--fs", "300", "--function", "1", "--parm1", "1", "--parm2", "10",
                          "--parm3", "0.5", "--parm4", "35", "--arrays"],
                         ["project", "--library", library, "--arrays",
                          os.path.join(library, "projectOne", "Cos10M3andCos35.tavrin")]):
                planned, plan_free = self.outputs(*args)
                self.assert_close(planned, plan_free, args[0])

    def test_curves_in_db_and_radians_match_down_to_the_transforms_rounding(self):
        planned, plan_free = self.outputs("filter", "--taps", "255", "--width", "16", "--window", "kaiser",
                                          "--param", "6", "--cutoff", "0.3", "--curves")
        self.assert_close({k: v for k, v in planned.items() if k not in ("magnitude", "phase")},
                          {k: v for k, v in plan_free.items() if k not in ("magnitude", "phase")})
        # Where a bin is so deep that a few ulp of the sum of the taps are a larger part of it than
        # 1e-9, any two transforms differ by that share, FFTW's own plans among themselves too.
        floor = 64 * self.EPSILON * sum(abs(c) for c in planned["filterPrecisionCoefficients"])
        for db, a, b, phase in zip(planned["magnitude"], plan_free["magnitude"], planned["phase"],
                                   plan_free["phase"]):
            share = floor / 10 ** (db / 20)
            self.assertAlmostEqual(a, db, delta=max(1e-9, 20 / math.log(10) * share))
            turn = math.remainder(phase - b, math.pi)
            self.assertAlmostEqual(turn, 0.0, delta=max(1e-9, share))


class DesignFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.library = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def test_saved_design_is_a_keyed_archive_that_inspect_prints_bit_for_bit(self):
        code, result, _ = design("filter", "--units", "khz", "--fs", "48", "--cutoff", "6", "--taps", "25",
                                 "--window", "kaiser", "--param", "5", "--width", "12",
                                 "--save", "lp", "--library", self.library)
        self.assertEqual(code, 0)
        self.assertTrue(result["saved"])
        path = os.path.join(self.library, "filter", "lp.filt")
        with open(path, "rb") as f:
            archive = plistlib.load(f)
        self.assertEqual(archive["$archiver"], "NSKeyedArchiver")
        self.assertEqual(archive["$version"], 100000)
        objects = archive["$objects"]
        self.assertEqual(objects[0], "$null")
        root = objects[archive["$top"]["root"].data]
        root_class = objects[root["$class"].data]
        self.assertEqual(root_class["$classname"], "NSMutableArray")
        self.assertEqual(root_class["$classes"], ["NSMutableArray", "NSArray", "NSObject"])
        record = objects[root["NS.objects"][-1].data]
        self.assertEqual(objects[record["$class"].data]["$classes"], ["BKLFilter", "NSObject"])
        self.assertEqual(record["filterName"].data, 0)
        value = lambda key: objects[record[key].data]
        self.assertEqual(value("dfThetaCutoffFreqNormalized"), 0.25)
        self.assertEqual(value("unitsType"), 1)
        coefficients = [objects[u.data] for u in value("filterCoefficients")["NS.objects"]]
        self.assertEqual(coefficients, result["filterCoefficients"])

        code, out, _ = run("inspect", path)
        self.assertEqual(code, 0)
        printed = json.loads(out)[-1]
        self.assertEqual(printed["class"], "BKLFilter")
        for key, ref in record.items():
            if key == "$class":
                continue
            stored = objects[ref.data]
            if isinstance(stored, dict):
                stored = [objects[u.data] for u in stored["NS.objects"]]
            elif stored == "$null":
                stored = None
            self.assertEqual(printed["fields"][key], stored, key)

    def test_open_runs_the_saved_parameters(self):
        design("filter", "--type", "highpass", "--cutoff", "0.3", "--window", "hamming", "--save", "hp",
               "--library", self.library)
        code, reopened, _ = design("filter", "--open", "hp", "--library", self.library)
        self.assertEqual(code, 0)
        self.assertAlmostEqual(reopened["results"]["KEYFDR_3DB_LOW"], 0.271, places=3)
        code, missing, _ = design("filter", "--open", "nothere", "--library", self.library)
        self.assertEqual(code, 1)
        self.assertFalse(missing["valid"])

    def test_signal_saved_and_reopened(self):
        code, result, _ = design("signal", "--freq-units", "khz", "--fs", "300", "--function", "0",
                                 "--parm1", "1", "--parm2", "10", "--parm4", "0.5", "--save", "cos",
                                 "--library", self.library)
        self.assertEqual((code, result["saved"]), (0, True))
        with open(os.path.join(self.library, "signal", "cos.signal"), "rb") as f:
            archive = plistlib.load(f)
        objects = archive["$objects"]
        root = objects[archive["$top"]["root"].data]
        record = objects[root["NS.objects"][-1].data]
        samples = objects[record["sampledSignalArray"].data]["NS.objects"]
        self.assertEqual(len(samples), 16384)
        self.assertEqual(max(objects[u.data] for u in samples), result["max_amplitude"])
        code, reopened, _ = design("signal", "--open", "cos", "--library", self.library)
        self.assertEqual(code, 0)
        self.assertEqual(reopened["max_freq"], 10.0)
        self.assertNotEqual(reopened["max_amplitude"], result["max_amplitude"])

    def test_a_failed_save_says_why(self):
        # File names end at 255 bytes: 250 bytes and ".filt" save, one more byte does not.
        code, result, _ = design("filter", "--cutoff", "0.3", "--save", "n" * 250, "--library", self.library)
        self.assertEqual((code, result["saved"]), (0, True))
        too_long = "ERROR - The filter design \"%s\" cannot be saved: the name is too long for the folder " \
                   "(at most 250 bytes)" % ("n" * 251)
        code, result, err = design("filter", "--cutoff", "0.3", "--save", "n" * 251, "--library", self.library)
        self.assertEqual((code, result["saved"], result["valid"], result["note"]), (1, False, True, too_long))
        self.assertTrue(err.endswith("was not saved: the name is too long for the folder (at most 250 bytes)\n"))

        # A disk that fills up: no file may grow past 64 KB, and a signal takes about 200 KB.
        def small_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (65536, 65536))

        code, result, err = design("signal", "--fs", "300", "--parm1", "1", "--parm2", "10", "--save", "s",
                                   "--library", self.library, preexec_fn=small_disk)
        self.assertEqual((code, result["saved"]), (1, False))
        self.assertEqual(result["note"], "ERROR - The signal design \"s\" cannot be saved: the disk is full")
        self.assertEqual(err, "tavrin-cli: the signal design \"s\" was not saved: the disk is full\n")
        self.assertEqual([f for f in os.listdir(os.path.join(self.library, "signal")) if f.startswith((".", "s."))],
                         [])

    @unittest.skipUnless(os.geteuid() == 0, "needs root to run as an account without a home folder")
    def test_a_start_that_finds_every_sample_reads_little_and_a_damaged_one_is_repaired(self):
        def bytes_read(*args):
            """What the command read through read(2), from its /proc/PID/io before it is reaped."""
            child = subprocess.Popen([CLI, *args], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
            with open("/proc/%d/io" % child.pid) as f:
                io = dict(line.split(": ") for line in f.read().splitlines())
            self.assertEqual(child.wait(), 0)
            return int(io["rchar"])

        command = ("filter", "--cutoff", "0.3", "--library", self.library)
        self.assertGreater(bytes_read(*command), 1 << 20)  # the samples, copied in
        self.assertLess(bytes_read(*command), 64 * 1024)
        sample = os.path.join(self.library, "filter", "lp300fc25.filt")
        with open(sample, "r+b") as f:
            whole = f.read()
            f.seek(0)
            f.truncate(len(whole) // 2)
        # Its size no longer matches its stamp: it alone is checked in full, and copied again.
        self.assertLess(bytes_read(*command), 64 * 1024 + 2 * len(whole))
        with open(sample, "rb") as f:
            self.assertEqual(f.read(), whole)
        self.assertLess(bytes_read(*command), 64 * 1024)

    def test_samples_that_cannot_be_copied_are_named_and_the_command_goes_on(self):
        library = os.path.join(self.dir.name, "full")

        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (2048, 2048))

        code, result, err = design("filter", "--cutoff", "0.3", "--library", library,
                                   preexec_fn=small_files)
        self.assertEqual(code, 0, err)
        self.assertTrue(result["valid"])
        lines = err.strip().splitlines()
        self.assertGreater(len(lines), 0)
        for line in lines:
            self.assertIn("a sample design could not be copied into the library: ", line)
            self.assertIn("the disk is full", line)
        self.assertTrue(any("lp300fc25.filt" in line for line in lines), err)

    def test_no_home_and_a_deleted_working_folder(self):
        gone = tempfile.mkdtemp()
        os.chmod(gone, 0o777)
        env = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_DATA_HOME")}
        words = ["project", "--filter", "lp300fc25", "--signal-one", "Cos10M3Fs300", "--signal-two", "Cos35Fs300"]

        def as_user(uid):
            def become():
                os.chdir(gone)
                os.rmdir(gone)
                os.setgid(65534)
                os.setuid(uid)
            return become

        # nobody's home folder does not exist and cannot be made: the designs cannot be read.
        code, result, err = design(*words, env=env, preexec_fn=as_user(65534))
        self.assertEqual(code, 1, err)
        self.assertEqual(result["note"], "ERROR - The signal design \"Cos10M3Fs300\" cannot be read")
        # An account the user database does not know has no home folder at all.
        gone = tempfile.mkdtemp()
        os.chmod(gone, 0o777)
        code, out, err = run(*words, env=env, preexec_fn=as_user(54321))
        self.assertEqual((code, out), (1, ""))
        self.assertEqual(err, "tavrin-cli: no home folder to keep the design library in: set HOME or "
                              "XDG_DATA_HOME, or give --library DIR\n")

    def test_inspect_refuses_what_is_not_a_design(self):
        junk = os.path.join(self.library, "junk.filt")
        with open(junk, "wb") as f:
            f.write(b"bplist00 not really")
        code, out, err = run("inspect", junk)
        self.assertEqual(code, 1)
        self.assertEqual(out, "")
        self.assertIn("not a readable design file", err)


def record_lists(path):
    """The lists of a filter file's record, read with plistlib: key -> list of numbers."""
    with open(path, "rb") as f:
        archive = plistlib.load(f)
    objects = archive["$objects"]
    record = objects[objects[archive["$top"]["root"].data]["NS.objects"][-1].data]
    return lambda key: [objects[u.data] for u in objects[record[key].data]["NS.objects"]]


def matlab_values(text):
    """The variables a script of numeric assignments sets, read as MATLAB reads them: "%" starts a
    comment, a line ending in "..." goes on, a line break inside brackets without it starts a new
    row, and a statement without its final ";" would echo (refused here). name -> list of rows."""
    values, statement = {}, ""
    for line in text.splitlines():
        line = line.split("%", 1)[0].rstrip()
        if line.endswith("..."):
            statement += line[:-3] + " "
            continue
        statement += line
        if statement.count("[") > statement.count("]"):
            statement += ";"
            continue
        if not statement.strip():
            continue
        name, value = (part.strip() for part in statement.split("=", 1))
        statement = ""
        if not value.endswith(";"):
            raise ValueError("echoes: " + name)
        value = value[:-1].strip()
        rows = value[1:-1].split(";") if value.startswith("[") else [value]
        values[name] = [[float(x) for x in row.replace(",", " ").split()] for row in rows]
    return values


class SeededFilter:
    """The sample fixed-point filter of a seeded library, and a sample of the Double width."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        code, _, _ = design("filter", "--open", "lp300fc25", "--library", self.dir.name)
        self.assertEqual(code, 0)
        self.path = os.path.join(self.dir.name, "filter", "lp300fc25.filt")
        self.list_of = record_lists(self.path)
        # A sample of the Double width, copied in with the others.
        self.double_path = os.path.join(self.dir.name, "filter", "bp50fc3fcntr15.filt")


class ExportCommand(SeededFilter, unittest.TestCase):
    """The sample fixed-point filter exported and read back against its record."""

    def export(self, word, *more, path=None):
        code, out, err = run("export", path or self.path, "--format", word, *more)
        self.assertEqual((code, err), (0, ""), (word, more))
        return out

    def test_py_m_and_json_read_back_as_the_record_with_or_without_double(self):
        double_lists = record_lists(self.double_path)
        cases = [  # file, --double or not, its lists, the width JSON names
            (self.path, False, self.list_of, 16),
            (self.path, True, self.list_of, 16),
            (self.double_path, True, double_lists, "double"),
        ]
        for path, doubles, lists, width in cases:
            with self.subTest(path=os.path.basename(path), double=doubles):
                flag = ["--double"] if doubles else []
                h = lists("filterCoefficients")
                expected = h if doubles else lists("integerCoefficients")
                number_type = float if doubles else int

                obj = json.loads(self.export("json", *flag, path=path))
                name = os.path.basename(path)[:-len(".filt")]
                self.assertEqual((obj["name"], obj["taps"], obj["width"]), (name, len(h), width))
                self.assertEqual(obj["double" if doubles else "coefficients"], expected)
                self.assertNotIn("coefficients" if doubles else "double", obj)

                script = {}
                exec(self.export("py", *flag, path=path), script)
                self.assertEqual(script["h"], expected)
                self.assertEqual({type(x) for x in script["h"]}, {number_type})

                matlab = matlab_values(self.export("m", *flag, path=path))
                self.assertEqual(matlab["h"], [expected])  # one row

                csv = [number_type(x) for x in self.export("csv", *flag, path=path).split(",")]
                self.assertEqual(csv, expected)

                if doubles:
                    self.assertEqual({"scale"} & (set(obj) | set(script) | set(matlab)), set())
                    continue
                # The integers carry one scale in every format: h = q * scale within half a step.
                scale = obj["scale"]
                self.assertEqual((script["scale"], matlab["scale"]), (scale, [[scale]]))
                for hn, q in zip(h, expected):
                    self.assertLessEqual(abs(hn - q * scale), scale / 2)

    def test_a_double_design_needs_double_and_mistakes_exit_2_in_one_line(self):
        code, out, err = run("export", self.double_path, "--format", "json")
        self.assertEqual((code, out), (1, ""))
        self.assertEqual(len(err.strip().splitlines()), 1, err)
        self.assertIn("--double", err)
        for bad in (["--format", "xml"], ["--format", "coe", "--double"], ["--double", "--format", "coe"],
                    ["--format", "py", "--double", "1"]):
            code, out, err = run("export", self.double_path, *bad)
            self.assertEqual((code, out), (2, ""), bad)
            self.assertEqual(len(err.strip().splitlines()), 1, (bad, err))
        # --out writes the same text and says where.
        target = os.path.join(self.dir.name, "h.m")
        code, result, _ = design("export", self.double_path, "--format", "m", "--double", "--out", target)
        self.assertEqual((code, result), (0, {"exported": target}))
        with open(target) as f:
            self.assertEqual(f.read(), self.export("m", "--double", path=self.double_path))

    def test_out_onto_a_fifo_a_device_or_stdout_writes_into_it_and_never_replaces_it(self):
        csv = self.export("csv")
        code, out, err = run("export", self.path, "--format", "csv", "--out", "/dev/stdout")
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(out.startswith(csv), out)

        fifo = os.path.join(self.dir.name, "pipe")
        os.mkfifo(fifo)
        # Nobody reads it: refused at once, and still a FIFO.
        code, out, err = run("export", self.path, "--format", "csv", "--out", fifo)
        self.assertEqual((code, out), (1, ""))
        self.assertIn("nothing reads from it", err)
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            code, _, err = run("export", self.path, "--format", "csv", "--out", fifo)
            self.assertEqual((code, err), (0, ""))
            self.assertEqual(os.read(reader, 1 << 16).decode(), csv)
        finally:
            os.close(reader)
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))

        if os.geteuid() != 0:
            self.skipTest("a device node needs root")
        device = os.path.join(self.dir.name, "null")
        os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        code, _, err = run("export", self.path, "--format", "csv", "--out", device)
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(stat.S_ISCHR(os.stat(device).st_mode))

    def test_help_names_every_format_and_double(self):
        code, out, _ = run("export", "--help")
        self.assertEqual(code, 0)
        self.assertIn("csv|c|coe|py|m|json", out)
        for word in ("csv:", "c:", "coe:", "py:", "m:", "json:", "--double", "integers only"):
            self.assertIn(word, out)

    def test_coe_file_has_a_comment_the_radix_and_the_integers_as_coefdata(self):
        lines = self.export("coe").splitlines()
        self.assertEqual(len(lines), 3, lines)
        self.assertTrue(lines[0].startswith("; "), lines[0])
        self.assertEqual(lines[1], "radix=10;")
        self.assertTrue(lines[2].startswith("coefdata=") and lines[2].endswith(";"), lines[2])
        integers = [int(x) for x in lines[2][len("coefdata="):-1].split(",")]
        self.assertEqual(integers, self.list_of("integerCoefficients"))
        self.assertEqual(lines[2][len("coefdata="):-1], self.export("csv"))

    def test_header_gives_the_length_and_the_scale_of_one_level(self):
        header = self.export("c")
        self.assertEqual([line for line in header.splitlines() if line != line.rstrip()], [])
        integers = self.list_of("integerCoefficients")
        doubles = self.list_of("filterCoefficients")
        self.assertIn("#define FIR_LP300FC25_TAPS %d\n" % len(integers), header)
        scale = float(header.split("static const double fir_lp300fc25_scale = ")[1].split(";")[0])
        for h, q in zip(doubles, integers):
            self.assertLessEqual(abs(h - q * scale), scale / 2)
        self.assertAlmostEqual(scale * max(abs(q) for q in integers), max(abs(h) for h in doubles),
                               delta=scale / 2)


class HardwareExport(SeededFilter, unittest.TestCase):
    """The sample 16-bit filter as a Verilog or VHDL folder, and through the bit-true model."""

    def test_a_folder_holds_the_sources_stimuli_expected_outputs_and_readme(self):
        for word, module, bench in (("verilog", "fir_lp300fc25.v", "fir_lp300fc25_tb.v"),
                                    ("vhdl", "fir_lp300fc25.vhd", "fir_lp300fc25_tb.vhd")):
            with self.subTest(word=word):
                target = os.path.join(self.dir.name, word)
                code, result, err = design("export", self.path, "--format", word, "--out", target,
                                           "--input-width", "12", "--output-width", "14",
                                           "--rounding", "half-up", "--overflow", "wrap")
                self.assertEqual((code, err), (0, ""))
                self.assertEqual((result["exported"], result["module"]), (target, "fir_lp300fc25"))
                report = result["report"]
                self.assertEqual(report["multipliers"], (len(self.list_of("integerCoefficients")) + 1) // 2)
                self.assertGreater(report["latency"], 4)
                self.assertGreater(report["sqnr_db"], 40)
                names = set(os.listdir(target))
                self.assertLessEqual({module, bench, "README.md"}, names)
                for stimulus in ("impulse", "step", "random", "chirp"):
                    with open(os.path.join(target, "stimulus_%s.hex" % stimulus)) as f:
                        inputs = f.read().split()
                    with open(os.path.join(target, "expected_%s.hex" % stimulus)) as f:
                        outputs = f.read().split()
                    self.assertEqual(len(inputs), len(outputs))
                    self.assertEqual({len(x) for x in inputs}, {3})   # 12 bits
                    self.assertEqual({len(y) for y in outputs}, {4})  # 14 bits
                with open(os.path.join(target, "README.md")) as f:
                    readme = f.read()
                self.assertIn("iverilog" if word == "verilog" else "ghdl", readme)
                # A folder that holds something is kept, unless --force replaces it.
                code, out, err = run("export", self.path, "--format", word, "--out", target)
                self.assertEqual((code, out), (1, ""))
                self.assertIn("not empty", err)
                self.assertIn("--force", err)
                code, _, _ = run("export", self.path, "--format", word, "--out", target, "--force")
                self.assertEqual(code, 0)

    def test_simulate_gives_the_taps_for_an_impulse_and_the_report(self):
        samples = os.path.join(self.dir.name, "impulse.csv")
        taps = self.list_of("integerCoefficients")
        with open(samples, "w") as f:
            f.write("1\n" + ",".join(["0"] * (len(taps) - 1)) + "\n")
        # 48 bits hold the accumulator: the outputs are its exact values, the taps themselves.
        code, result, err = design("simulate", self.path, "--input-width", "16", "--output-width",
                                   "48", "--in", samples)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(result["output"], taps)
        self.assertEqual(result["report"]["output_shift"], 0)
        self.assertFalse(result["report"]["overflow_possible"])
        code, result, _ = design("simulate", self.path)
        self.assertEqual((code, len(result["output"])), (0, 1024))
        self.assertGreater(result["report"]["accumulator_width"], 16)

    def test_bad_widths_files_and_designs_are_refused_in_one_line(self):
        bad_samples = os.path.join(self.dir.name, "bad.csv")
        with open(bad_samples, "w") as f:
            f.write("1\n2,x\n")
        wide = os.path.join(self.dir.name, "wide.csv")
        with open(wide, "w") as f:
            f.write("40000\n")
        target = os.path.join(self.dir.name, "hw")
        cases = [  # arguments, exit status, words the message holds
            (["simulate", self.path, "--input-width", "1"], 2, "input-width"),
            (["simulate", self.path, "--input-width", "33"], 2, "input-width"),
            (["simulate", self.path, "--output-width", "1"], 2, "output-width"),
            (["simulate", self.path, "--rounding", "up"], 2, "rounding"),
            (["simulate", self.path, "--in", bad_samples], 1, "line 2"),
            (["simulate", self.path, "--in", wide], 1, "-32768 to 32767"),
            (["simulate", self.double_path], 1, "choose a fixed-point width"),
            (["export", self.double_path, "--format", "vhdl", "--out", target], 1,
             "choose a fixed-point width"),
            (["export", self.path, "--format", "verilog"], 2, "--out"),
            (["export", self.path, "--format", "csv", "--input-width", "12"], 2, "verilog or vhdl"),
            (["simulate", self.path, "--output-shift", "60"], 1, "accumulator width"),
        ]
        for args, status, words in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual((code, out), (status, ""), err)
                self.assertEqual(len(err.strip().splitlines()), 1, err)
                self.assertIn(words, err)
        self.assertFalse(os.path.exists(target))

    def test_a_write_that_fails_half_way_leaves_nothing(self):
        target = os.path.join(self.dir.name, "cut")

        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        code, out, err = run("export", self.path, "--format", "verilog", "--out", target,
                             preexec_fn=small_files)
        self.assertEqual((code, out), (1, ""), err)
        self.assertEqual([n for n in os.listdir(self.dir.name) if "cut" in n], [])


if __name__ == "__main__":
    unittest.main()


class BatchCommand(SeededFilter, unittest.TestCase):
    """Requests one a line: each answered as the single command answers the same options."""

    def batch(self, lines, *args):
        done = subprocess.run([CLI, "batch", *args], input="".join(line + "\n" for line in lines),
                              capture_output=True, text=True, timeout=120)
        return done.returncode, done.stdout.splitlines(), done.stderr

    def test_each_line_is_what_the_single_command_prints_and_a_bad_line_names_its_number(self):
        lib = self.dir.name
        out_file = os.path.join(lib, "h.json")
        designs = {"filter": "lp300fc25", "signal-one": "Cos10M3Fs300", "signal-two": "Cos35Fs300"}
        # (request, the single command's words); the last field of a request names its kind of
        # answer: "json" what the command prints, "text" an export's text, "error" its refusal.
        cases = [
            ({"command": "filter", "taps": 255, "window": "kaiser", "param": 6.5, "cutoff": 0.3,
              "width": "16"},
             ["filter", "--taps", "255", "--window", "kaiser", "--param", "6.5", "--cutoff", "0.3",
              "--width", "16"], "json"),
            ({"command": "filter", "type": "bandpass", "pass-edge": [0.3, 0.5], "stop-edge": [0.2, 0.6],
              "ripple": 0.1, "attenuation": 50, "curves": True},
             ["filter", "--type", "bandpass", "--pass-edge", "0.3", "0.5", "--stop-edge", "0.2", "0.6",
              "--ripple", "0.1", "--attenuation", "50", "--curves"], "json"),
            ({"command": "filter", "units": "khz", "fs": 100, "cutoff": 0.4, "curves": False},
             ["filter", "--units", "khz", "--fs", "100", "--cutoff", "0.4"], "json"),
            ({"command": "filter", "open": "lp300fc25", "library": lib},
             ["filter", "--open", "lp300fc25", "--library", lib], "json"),
            ({"command": "signal", "function": 1, "fs": 300, "parm1": 1, "parm2": 10, "parm3": 0.5,
              "parm4": 35},
             ["signal", "--function", "1", "--fs", "300", "--parm1", "1", "--parm2", "10", "--parm3", "0.5",
              "--parm4", "35"], "json"),
            ({"command": "project", "library": lib, "kind": 2, "L": 3, "M": 2, **designs},
             ["project", "--library", lib, "--kind", "2", "--L", "3", "--M", "2",
              *[w for k, v in designs.items() for w in ("--" + k, v)]], "json"),
            ({"command": "export", "filter": self.path, "format": "c"},
             ["export", self.path, "--format", "c"], "text"),
            ({"command": "export", "filter": self.path, "format": "json", "double": True, "out": out_file},
             ["export", self.path, "--format", "json", "--double", "--out", out_file], "json"),
            ({"command": "export", "filter": self.double_path}, ["export", self.double_path], "error"),
            ({"command": "filter", "taps": 257, "cutoff": 0.3}, ["filter", "--taps", "257", "--cutoff", "0.3"],
             "json"),
            ({"command": "signal", "function": 11}, ["signal", "--function", "11"], "error"),
            ({"command": "filter", "width": 7}, ["filter", "--width", "7"], "error"),
            ({"command": "filter", "cutoff": "nan"}, ["filter", "--cutoff", "nan"], "error"),
            ({"command": "signal", "function": 2.0}, ["signal", "--function", "2.0"], "error"),
            ({"command": "filter", "open": "lp", "taps": 25}, ["filter", "--open", "lp", "--taps", "25"],
             "error"),
            ({"command": "project", "library": lib, "filter": "lp300fc25"},
             ["project", "--library", lib, "--filter", "lp300fc25"], "error"),
        ]
        bad = [
            ('{"command": "filter", "taps": 25', "not JSON: "),
            ('[1, 2]', "a request is a JSON object"),
            ('{"taps": 25}', 'a request names its "command"'),
            ('{"command": "inspect", "file": "x.filt"}', '"inspect" is not a command of the batch'),
            ('{"command": "filter", "tapz": 25}', '"tapz" is not a field of filter'),
            ('{"command": "filter", "help": true}', '"help" is not a field of filter'),
            ('{"command": "filter", "curves": 1}', '"curves" takes true or false'),
            ('{"command": "filter", "taps": {"n": 25}}', '"taps" takes a value'),
        ]
        lines = [json.dumps(request) for request, _, _ in cases] + [line for line, _ in bad]
        code, answers, err = self.batch(lines, "--jobs", "3")
        self.assertEqual(code, 1)
        self.assertEqual(err, "")
        self.assertEqual(len(answers), len(lines))
        for number, ((request, words, kind), answer) in enumerate(zip(cases, answers), start=1):
            single_code, out, single_err = run(*words)
            if kind == "json":
                self.assertEqual(answer, out.rstrip("\n"), request)
            elif kind == "text":
                self.assertEqual((single_code, json.loads(answer)), (0, {"text": out}), request)
            else:
                self.assertEqual(out, "", request)
                self.assertEqual(json.loads(answer), {"line": number, "error": single_err.strip()[12:]},
                                 request)
        for number, ((line, message), answer) in enumerate(zip(bad, answers[len(cases):]),
                                                           start=len(cases) + 1):
            error = json.loads(answer)
            self.assertEqual(error["line"], number, line)
            self.assertIn(message, error["error"], line)

    def test_order_is_kept_across_jobs_and_a_clean_batch_exits_0(self):
        windows = ["rectangular", "hamming", "kaiser", "chebyshev", "blackman-harris"]
        requests = [{"command": "filter", "taps": 25 + 2 * (i * 37 % 116), "cutoff": 0.05 + (i % 9) * 0.1,
                     "window": windows[i % 5], "param": 2 if i % 5 in (2, 3) else 0} for i in range(300)]
        code, answers, err = self.batch([json.dumps(r) for r in requests], "--jobs", "4")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual([len(json.loads(a)["filterCoefficients"]) for a in answers],
                         [r["taps"] for r in requests])
        # The same requests on one job give the same lines.
        self.assertEqual(self.batch([json.dumps(r) for r in requests], "--jobs", "1")[1], answers)

    def test_progress_shows_on_a_terminal_only(self):
        master, terminal = os.openpty()
        self.addCleanup(os.close, master)
        lines = [json.dumps({"command": "filter", "cutoff": 0.3})] * 3
        done = subprocess.run([CLI, "batch"], input="\n".join(lines) + "\n",
                              stdout=subprocess.PIPE, stderr=terminal, text=True, timeout=60)
        os.close(terminal)
        shown = os.read(master, 4096).decode()
        self.assertEqual((done.returncode, len(done.stdout.splitlines())), (0, 3))
        self.assertTrue(shown.startswith("\r"), shown)
        self.assertIn("3 of 3 requests", shown)

    def test_warnings_name_their_line_and_the_batch_goes_on_after_them(self):
        lines = [json.dumps({"command": "filter", "save": "a/b", "library": self.dir.name}),
                 json.dumps({"command": "filter", "cutoff": 0.3})]
        code, answers, err = self.batch(lines)
        single_code, out, single_err = run("filter", "--save", "a/b", "--library", self.dir.name)
        self.assertEqual((code, answers[0]), (1, out.rstrip("\n")))
        self.assertEqual(err, single_err.replace("tavrin-cli: ", "tavrin-cli: line 1: "))
        self.assertTrue(json.loads(answers[1])["valid"])
