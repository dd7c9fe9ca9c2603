/*
 * Writes a fixed-point filter as the text of a VHDL entity with its architecture, and of a
 * testbench that checks it. The module holds one clocked process for each pipeline step, and data
 * moves from x through pre, product and the sum levels to the output register, while a chain of
 * valid bits moves beside it. Rounding and overflow are gathered in a VHDL function, output_of,
 * whose body is chosen when the text is generated. The number of stages must match hdlLatency,
 * since the length of the valid chain and the testbench's timing check both come from it.
 */
#include <algorithm>
#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hdl/hdl_design.h"

namespace tavrin {

namespace {

// Register initial values: every bit 0, so that a simulation starts without metavalues.
constexpr const char* kZeros = " := (others => (others => '0'))";

// The signal holding level l of the adder tree.
std::string levelName(std::size_t level) {
    // Each level is one array signal here, so callers add the element as an index, as in sum_2(1).
    // Level 0 is the product array, which lets a filter with one product skip the tree.
    return level == 0 ? "product" : "sum_" + std::to_string(level);
}

// The module's opening comment.
std::string header(const HdlDesign& d) {
    // The testbench relies on this edition of the language: std.env.finish and the hread for
    // std_logic_vector both belong to VHDL-2008.
    std::string text;
    for (const std::string& line : hdlHeaderLines(d, "VHDL-2008")) text += "-- " + line + "\n";
    return text;
}

// The libraries and the entity: the generics and ports.
std::string entity(const HdlDesign& d) {
    // The library and use clauses before an entity also cover its architecture, so moduleText
    // needs them only once. The testbench is an entity of its own and repeats them.
    const FixedPointFilter& f = d.filter;
    std::ostringstream s;
    s << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n\n"
      << "entity " << d.name << " is\n"
      << "    -- The widths the coefficients were designed for.\n"
      << "    generic (\n"
      << "        INPUT_WIDTH  : positive := " << f.format.inputWidth << ";\n"
      << "        OUTPUT_WIDTH : positive := " << f.format.outputWidth << ";\n"
      << "        ACC_WIDTH    : positive := " << f.accumulatorWidth << "\n"
      << "    );\n"
      << "    port (\n"
      << "        clk        : in  std_logic;\n"
      << "        rst        : in  std_logic;\n"
      << "        in_valid   : in  std_logic;\n"
      << "        in_sample  : in  signed(INPUT_WIDTH - 1 downto 0);\n"
      << "        out_valid  : out std_logic;\n"
      << "        out_sample : out signed(OUTPUT_WIDTH - 1 downto 0)\n"
      << "    );\n"
      << "end entity;\n\n";
    return s.str();
}

// The rounding step of output_of: v, the shifted value, takes 1 where the rule rounds up.
std::string roundingStatement(const FixedPointFilter& f) {
    // Without dropped bits there is nothing to round, and wide(OUTPUT_SHIFT - 1) would index -1.
    // Truncation needs no statement either, because shift_right on a signed value already rounds
    // towards minus infinity: -6 shifted by 2 gives -2.
    if (f.outputShift == 0 || f.format.rounding == Rounding::Truncate) return "";
    // The tests read wide, the value before the shift, because v no longer has the dropped bits.
    // With a shift of 2, -6 stands for -1.5: v is -2, bit 1 of wide is set, and the result is -1.
    if (f.format.rounding == Rounding::HalfUp)
        return "        -- A half or more rounds up.\n"
               "        if wide(OUTPUT_SHIFT - 1) = '1' then\n"
               "            v := v + 1;\n"
               "        end if;\n";
    // With a shift of 1 no bits lie below the half, and the slice would be empty. numeric_std
    // answers true when /= is given an empty operand, so keeping the term would make every half
    // round up.
    const std::string beyondHalf =
        f.outputShift == 1 ? "" : " or wide(OUTPUT_SHIFT - 2 downto 0) /= 0";
    // With a shift of 2, a wide of 10 stands for 2.5: bit 1 is set, but bit 2 and bit 0 are clear,
    // so v stays 2. A wide of 11 has bit 0 set and goes to 3, and 6, standing for 1.5, has bit 2
    // set and goes to 2.
    return "        -- More than a half rounds up; a half rounds up only from an odd value.\n"
           "        if wide(OUTPUT_SHIFT - 1) = '1' and (wide(OUTPUT_SHIFT) = '1'" +
           beyondHalf +
           ") then\n"
           "            v := v + 1;\n"
           "        end if;\n";
}

// The overflow step of output_of: v brought into the output width.
std::string overflowStatement(const FixedPointFilter& f) {
    // When resize narrows a signed value it keeps the sign bit and the low bits below it, which is
    // not the same as cutting: 200 in 9 bits resized to 8 gives 72, while its low 8 bits read as
    // -56. It is therefore used only where the output is not bounded, and wrapping takes a slice
    // instead.
    if (!outputBounded(f)) return "        return resize(v, OUTPUT_WIDTH);\n";
    if (f.format.overflow == Overflow::Wrap)
        return "        -- The low bits, as two's complement.\n"
               "        return v(OUTPUT_WIDTH - 1 downto 0);\n";
    // The value fits if its low bits, extended again, give it back. With 8 output bits, 130 comes
    // back as -126, so limit is filled with ones and its top bit cleared, giving 127; -130 comes
    // back as 126 and gives -128. The fill has to come before the top bit is set, or it would
    // overwrite it.
    return "        if resize(v(OUTPUT_WIDTH - 1 downto 0), ACC_WIDTH + 1) /= v then\n"
           "            -- The nearest representable value, the most negative or positive.\n"
           "            limit := (others => not v(ACC_WIDTH));\n"
           "            limit(OUTPUT_WIDTH - 1) := v(ACC_WIDTH);\n"
           "            return limit;\n"
           "        end if;\n"
           "        return v(OUTPUT_WIDTH - 1 downto 0);\n";
}

// The output rule as a function: the bit-true model's, on one bit more than the accumulator so
// that rounding up cannot overflow.
std::string outputFunction(const FixedPointFilter& f) {
    // Writes output_of from the two steps above, rounding before overflow: rounding up can push a
    // value past the largest output, and only a later check catches it. With 8 output bits, 127.5
    // rounded half up becomes 128 and then saturates to 127.
    std::ostringstream s;
    s << "    -- The accumulator brought to the output: " << hdlRoundingText(f) << ";\n"
      << "    -- " << hdlOverflowText(f) << ".\n"
      << "    function output_of(acc : acc_t) return output_t is\n"
      << "        constant wide : signed(ACC_WIDTH downto 0) := resize(acc, ACC_WIDTH + 1);\n"
      << "        variable v : signed(ACC_WIDTH downto 0) := shift_right(wide, OUTPUT_SHIFT);\n";
    // The variable is declared under the same condition in which overflowStatement uses it.
    // overflowStatement treats whatever is not Wrap as saturation, so another overflow rule would
    // need a change in both places.
    if (outputBounded(f) && f.format.overflow == Overflow::Saturate)
        s << "        variable limit : output_t;\n";
    s << "    begin\n" << roundingStatement(f) << overflowStatement(f) << "    end function;\n\n";
    return s.str();
}

// The architecture's constants, types and registers.
std::string declarations(const FixedPointFilter& f, const std::vector<HdlProduct>& products) {
    // The first entry is the number of products, the others are the sizes of the adder levels, so
    // sizes.size() - 1 levels are reported in the stage comment.
    const std::vector<std::size_t> sizes = adderLevelSizes(products.size());
    const bool paired = f.symmetry != TapSymmetry::None;
    std::ostringstream s;
    // VHDL ignores case, so a constant and a signal must differ by more than that, as PRODUCTS and
    // product do. PRE_WIDTH and LATENCY are used by later lines of the same text and have to be
    // declared before them.
    s << "    constant TAPS         : positive := " << f.taps.size() << ";\n"
      << "    constant PRODUCTS     : positive := " << products.size() << ";\n"
      << "    -- A pre-adder's width: " << (paired ? "two samples' sum" : "one sample") << ".\n"
      << "    constant PRE_WIDTH    : positive := INPUT_WIDTH" << (paired ? " + 1" : "") << ";\n"
      << "    -- The accumulator's low bits the output drops.\n"
      << "    constant OUTPUT_SHIFT : natural  := " << f.outputShift << ";\n"
      << "    -- Register stages: the delay line, the pre-adders, the multipliers, "
      << sizes.size() - 1 << " adder levels and the output.\n"
      << "    constant LATENCY      : positive := " << hdlLatency(f) << ";\n\n"
      << "    subtype acc_t is signed(ACC_WIDTH - 1 downto 0);\n"
      << "    subtype output_t is signed(OUTPUT_WIDTH - 1 downto 0);\n"
      << "    type samples_t is array (natural range <>) of signed(INPUT_WIDTH - 1 downto 0);\n"
      << "    type pre_sums_t is array (natural range <>) of signed(PRE_WIDTH - 1 downto 0);\n"
      << "    type sums_t is array (natural range <>) of acc_t;\n\n"
      << "    -- x(k): the sample taken k samples before the newest, x(0).\n"
      << "    signal x       : samples_t(0 to TAPS - 1)" << kZeros << ";\n"
      << "    signal pre     : pre_sums_t(0 to PRODUCTS - 1)" << kZeros << ";\n"
      << "    signal product : sums_t(0 to PRODUCTS - 1)" << kZeros << ";\n";
    // Gives every level an array of its own size: with sizes of 7, 4, 2 and 1, sum_1 runs from 0
    // to 3, sum_2 from 0 to 1 and sum_3 from 0 to 0.
    for (std::size_t level = 1; level < sizes.size(); ++level)
        s << "    signal " << levelName(level) << "   : sums_t(0 to " << sizes[level] - 1 << ")"
          << kZeros << ";\n";
    // Counting starts at 1 here, so valid(1) belongs to x and valid(LATENCY) to out_sample. The
    // Verilog module numbers the same bits from 0.
    s << "    -- valid(k): the valid bit beside the data of register stage k.\n"
      << "    signal valid   : std_logic_vector(1 to LATENCY) := (others => '0');\n\n";
    return s.str();
}

// The delay line, cleared by reset.
std::string delayLine() {
    // The new sample is put in front and the oldest falls off the end. With one tap the slice 0 to
    // -1 is empty and x is just the new sample. Reset is tested first, so a sample offered during
    // reset is lost. Between samples x holds still while the later stages go on clocking.
    return "    -- The delay line takes a sample on each clock with in_valid high.\n"
           "    delay_line : process (clk)\n"
           "    begin\n"
           "        if rising_edge(clk) then\n"
           "            if rst = '1' then\n"
           "                x <= (others => (others => '0'));\n"
           "            elsif in_valid = '1' then\n"
           "                x <= in_sample & x(0 to TAPS - 2);\n"
           "            end if;\n"
           "        end if;\n"
           "    end process;\n\n";
}

// The pre-adder registers: the one or two samples that meet each coefficient.
std::string preAdders(const FixedPointFilter& f, const std::vector<HdlProduct>& products) {
    // op is used only where a product has two different samples. Antisymmetric filters subtract
    // early from late, which matches the filter only if the product's coefficient is the tap at
    // index late.
    const char* op = f.symmetry == TapSymmetry::Antisymmetric ? " - " : " + ";
    std::ostringstream s;
    s << "    -- The pre-adders: the samples that meet one coefficient, "
      << (f.symmetry == TapSymmetry::None ? "each alone" : "paired about the centre") << ".\n"
      << "    pre_adders : process (clk)\n"
      << "    begin\n"
      << "        if rising_edge(clk) then\n";
    for (std::size_t p = 0; p < products.size(); ++p) {
        const HdlProduct& q = products[p];
        // Each operand is widened before the addition, because numeric_std gives a sum the width
        // of its wider operand and drops the carry. Two 16-bit samples of 32767 add up to 65534,
        // which needs the 17 bits of PRE_WIDTH. A lone sample is sign-extended by the same resize.
        s << "            pre(" << p << ") <= resize(x(" << q.late << "), PRE_WIDTH)";
        if (q.early != q.late) s << op << "resize(x(" << q.early << "), PRE_WIDTH)";
        s << ";\n";
    }
    s << "        end if;\n    end process;\n\n";
    return s.str();
}

// The product registers.
std::string multipliers(const std::vector<HdlProduct>& products) {
    // A numeric_std product is as wide as both operands together, so a 10-bit coefficient and a
    // 17-bit pre-sum give 27 bits, which resize then brings to ACC_WIDTH. Where that narrows it,
    // the value survives only if it fits the accumulator. The coefficient is written as a VHDL
    // integer, so it must stay within that type's range.
    std::ostringstream s;
    s << "    -- The multipliers by the constant coefficients, each as wide as it needs.\n"
      << "    multipliers : process (clk)\n"
      << "    begin\n"
      << "        if rising_edge(clk) then\n";
    for (std::size_t p = 0; p < products.size(); ++p)
        s << "            product(" << p << ") <= resize(to_signed(" << products[p].coefficient
          << ", " << coefficientWidth(products[p].coefficient) << ") * pre(" << p
          << "), ACC_WIDTH);\n";
    s << "        end if;\n    end process;\n\n";
    return s.str();
}

// The adder tree, a registered level at a time: pairs added, an odd one out carried along.
std::string adderTree(std::size_t products) {
    const std::vector<std::size_t> sizes = adderLevelSizes(products);
    // With a single product the list has only its first entry, and the output stage reads
    // product(0) directly.
    if (sizes.size() == 1) return "";
    std::ostringstream s;
    s << "    -- The adder tree, at the accumulator width: every partial sum fits.\n"
      << "    adder_tree : process (clk)\n"
      << "    begin\n"
      << "        if rising_edge(clk) then\n";
    // Each level reads only the one before it, and signal assignments take effect after the
    // process has run, so one process holds all levels and each still costs a clock.
    for (std::size_t level = 1; level < sizes.size(); ++level) {
        const std::string in = levelName(level - 1);
        const std::string out = levelName(level);
        for (std::size_t i = 0; i < sizes[level]; ++i) {
            s << "            " << out << "(" << i << ") <= " << in << "(" << 2 * i << ")";
            // With 7 products, sum_1(3) takes product(6) alone because index 7 does not exist. It
            // still spends a clock in that register and so stays level with its neighbours;
            // sum_2(1) then adds sum_1(2) and sum_1(3).
            if (2 * i + 1 < sizes[level - 1]) s << " + " << in << "(" << 2 * i + 1 << ")";
            s << ";\n";
        }
    }
    s << "        end if;\n    end process;\n\n";
    return s.str();
}

// The output register, and the valid bits beside the data, cleared by reset.
std::string outputStage(std::size_t products) {
    // The index of the last level, whose only element is the complete sum. It is 0 for one
    // product, which makes the name product.
    const std::size_t levels = adderLevelSizes(products).size() - 1;
    std::ostringstream s;
    // out_sample is clocked without reset or enable, so out_valid alone tells which values count.
    // Clearing the valid chain is enough to discard results in flight, as the samples behind them
    // are cleared from x on the same edge. The slice 1 to LATENCY - 1 shifts the chain by one
    // place on each clock.
    s << "    -- The output register, and the valid bits beside the data.\n"
      << "    output_stage : process (clk)\n"
      << "    begin\n"
      << "        if rising_edge(clk) then\n"
      << "            out_sample <= output_of(" << levelName(levels) << "(0));\n"
      << "        end if;\n"
      << "    end process;\n\n"
      << "    valid_bits : process (clk)\n"
      << "    begin\n"
      << "        if rising_edge(clk) then\n"
      << "            if rst = '1' then\n"
      << "                valid <= (others => '0');\n"
      << "            else\n"
      << "                valid <= in_valid & valid(1 to LATENCY - 1);\n"
      << "            end if;\n"
      << "        end if;\n"
      << "    end process;\n\n"
      << "    out_valid <= valid(LATENCY);\n\n";
    return s.str();
}

// The synthesizable module: entity and architecture.
std::string moduleText(const HdlDesign& d) {
    // Fetched once and shared, so that pre(p) and product(p) belong to the same entry. The
    // constants, signals and output_of must stand before the architecture's begin, and the
    // processes after it.
    const std::vector<HdlProduct> products = hdlProductList(d.filter);
    return header(d) + "\n" + entity(d) + "architecture rtl of " + d.name +
           " is\n" + declarations(d.filter, products) + outputFunction(d.filter) + "begin\n" +
           delayLine() + preAdders(d.filter, products) + multipliers(products) +
           adderTree(products.size()) + outputStage(products.size()) + "end architecture;\n";
}

// The testbench's helpers: the hex form of a sample, and reading one from a file.
constexpr const char* kBenchHelpers =
    R"(    -- A sample as the files hold it: two's complement in lower-case hex digits.
    function hex_of(v : signed) return string is
        constant DIGITS : positive := (v'length + 3) / 4;
        constant HEX    : string(1 to 16) := "0123456789abcdef";
        constant bits   : unsigned(4 * DIGITS - 1 downto 0) := resize(unsigned(v), 4 * DIGITS);
        variable text   : string(1 to DIGITS);
    begin
        for d in 0 to DIGITS - 1 loop
            text(DIGITS - d) := HEX(to_integer(bits(4 * d + 3 downto 4 * d)) + 1);
        end loop;
        return text;
    end function;

    -- The next value of a hex file; ok false past its end or on a line that is no hex value.
    procedure read_hex(file f : text; value : out std_logic_vector; ok : out boolean) is
        variable l : line;
    begin
        ok := false;
        if not endfile(f) then
            readline(f, l);
            hread(l, value, ok);
        end if;
    end procedure;
)";

// The process that runs every stimulus: its declarations up to the calls.
constexpr const char* kBenchProcess = R"(    stimulate : process
        variable mismatches : natural := 0;
        variable l          : line;

        -- Counts a mismatch, and tells it on a line of its own while few have been told.
        procedure mismatch(text : string) is
            variable m : line;
        begin
            mismatches := mismatches + 1;
            if mismatches <= SHOWN then
                write(m, text);
                writeline(output, m);
            end if;
        end procedure;

        -- After a reset, feeds stimulus_<name>.hex with a bubble every 5th clock, checks each
        -- output against expected_<name>.hex and the latency, and writes output_<name>.hex.
        procedure run(name : string; count : positive) is
            file samples       : text;
            file expected      : text;
            file outputs       : text;
            variable fed_at    : clocks_t(0 to count - 1);
            variable fed       : natural := 0;
            variable seen      : natural := 0;
            variable clock     : natural := 0;
            variable sample    : std_logic_vector(4 * INPUT_DIGITS - 1 downto 0);
            variable wanted    : std_logic_vector(4 * OUTPUT_DIGITS - 1 downto 0);
            variable ok        : boolean;
            variable o         : line;
        begin
            file_open(samples, "stimulus_" & name & ".hex", read_mode);
            file_open(expected, "expected_" & name & ".hex", read_mode);
            file_open(outputs, "output_" & name & ".hex", write_mode);
            rst <= '1';
            in_valid <= '0';
            for k in 1 to RESET_CLOCKS loop
                wait until rising_edge(clk);
            end loop;
            rst <= '0';
            -- Until every sample is in and the last output is past due.
            while fed < count or clock <= fed_at(count - 1) + LATENCY + 1 loop
                in_valid <= '0';
                if fed < count and clock mod 5 /= 4 then
                    read_hex(samples, sample, ok);
                    if not ok then
                        mismatch(name & " sample " & integer'image(fed) & ": unreadable");
                    end if;
                    in_sample <= signed(sample(INPUT_WIDTH - 1 downto 0));
                    in_valid <= '1';
                    fed_at(fed) := clock;
                    fed := fed + 1;
                end if;
                wait until rising_edge(clk);
                -- What the design registered on the clock before.
                if out_valid = '1' then
                    write(o, hex_of(out_sample));
                    writeline(outputs, o);
                    if seen = count then
                        mismatch(name & ": an output past the last");
                    else
                        read_hex(expected, wanted, ok);
                        if not ok or out_sample /= signed(wanted(OUTPUT_WIDTH - 1 downto 0)) then
                            mismatch(name & " output " & integer'image(seen) & ": " &
                                     hex_of(out_sample) & ", expected " &
                                     hex_of(signed(wanted(OUTPUT_WIDTH - 1 downto 0))));
                        elsif clock /= fed_at(seen) + LATENCY then
                            mismatch(name & " output " & integer'image(seen) & " after " &
                                     integer'image(clock - fed_at(seen)) & " clocks");
                        end if;
                        seen := seen + 1;
                    end if;
                end if;
                clock := clock + 1;
            end loop;
            for k in seen to count - 1 loop
                mismatch(name & " output " & integer'image(k) & ": missing");
            end loop;
            file_close(samples);
            file_close(expected);
            file_close(outputs);
        end procedure;
    begin
)";

// The verdict on a line of its own, and the end of the simulation.
constexpr const char* kBenchEnd = R"(        if mismatches = 0 then
            write(l, string'("PASS"));
        else
            write(l, string'("FAIL " & integer'image(mismatches) & " mismatches"));
        end if;
        writeline(output, l);
        std.env.finish;
    end process;
end architecture;
)";

// The self-checking testbench, its stimuli and their lengths baked in.
std::string testbenchText(const HdlDesign& d) {
    // No memory for samples is declared, unlike in the Verilog testbench: run reads the stimulus
    // and expected files line by line as it goes, so their lengths are needed only as the count of
    // each call.
    const FixedPointFilter& f = d.filter;
    std::ostringstream s;
    // Files hold whole hex digits, so a width is rounded up to a multiple of four: 14 bits give
    // (14 + 3) / 4 = 4 digits, read as 16 bits, of which run keeps the low 14. The text constants
    // must follow in this order, because kBenchHelpers holds declarations and kBenchProcess opens
    // the process that kBenchEnd closes. run reads the outputs before it advances its clock, so an
    // output is due exactly LATENCY counts after its sample was presented.
    s << "-- " << d.name << "_tb: the self-checking testbench of " << d.name << ".\n"
      << "--   Each stimulus in turn, after a reset: the samples of stimulus_<name>.hex in, with\n"
      << "--   in_valid low every 5th clock; every output compared with expected_<name>.hex and\n"
      << "--   its latency with " << hdlLatency(f) << " clocks, and written to output_<name>.hex.\n"
      << "--   The last line says PASS or FAIL <n> mismatches. Run it in the folder of the files.\n"
      << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n"
      << "use std.textio.all;\n\n"
      << "entity " << d.name << "_tb is\nend entity;\n\n"
      << "architecture bench of " << d.name << "_tb is\n"
      << "    constant INPUT_WIDTH   : positive := " << f.format.inputWidth << ";\n"
      << "    constant OUTPUT_WIDTH  : positive := " << f.format.outputWidth << ";\n"
      << "    constant ACC_WIDTH     : positive := " << f.accumulatorWidth << ";\n"
      << "    -- Clocks from presenting a sample to its output being presented.\n"
      << "    constant LATENCY       : positive := " << hdlLatency(f) << ";\n"
      << "    constant INPUT_DIGITS  : positive := (INPUT_WIDTH + 3) / 4;\n"
      << "    constant OUTPUT_DIGITS : positive := (OUTPUT_WIDTH + 3) / 4;\n"
      << "    constant RESET_CLOCKS  : positive := 2;\n"
      << "    -- Mismatches told one by one before the count.\n"
      << "    constant SHOWN         : natural := 10;\n\n"
      << "    type clocks_t is array (natural range <>) of natural;\n\n"
      << "    signal clk        : std_logic := '0';\n"
      << "    signal rst        : std_logic := '1';\n"
      << "    signal in_valid   : std_logic := '0';\n"
      << "    signal in_sample  : signed(INPUT_WIDTH - 1 downto 0) := (others => '0');\n"
      << "    signal out_valid  : std_logic;\n"
      << "    signal out_sample : signed(OUTPUT_WIDTH - 1 downto 0);\n\n"
      << kBenchHelpers << "begin\n"
      << "    clk <= not clk after 5 ns;\n\n"
      << "    dut : entity work." << d.name << "\n"
      << "        generic map (INPUT_WIDTH => INPUT_WIDTH, OUTPUT_WIDTH => OUTPUT_WIDTH,\n"
      << "                     ACC_WIDTH => ACC_WIDTH)\n"
      << "        port map (clk => clk, rst => rst, in_valid => in_valid, in_sample => in_sample,\n"
      << "                  out_valid => out_valid, out_sample => out_sample);\n\n"
      << kBenchProcess;
    // Each stimulus is one call, made in the order of the list. run's count is a positive, so a
    // stimulus must have at least one sample. Its reset clears the filter's samples between calls,
    // while the mismatch count belongs to the process and adds up over all of them. The name goes
    // into a VHDL string and into three file names, so it must suit both.
    for (const HdlStimulus& stimulus : d.stimuli)
        s << "        run(\"" << stimulus.name << "\", " << stimulus.samples.size() << ");\n";
    s << kBenchEnd;
    return s.str();
}

}  // namespace

// Returns module text, testbench text and the two file names, in the order of HdlSources's
// members. The testbench instantiates the design as entity work.<name>, so the module has to be
// compiled first, into the same library.
HdlSources vhdlSources(const HdlDesign& design) {
    return {moduleText(design), testbenchText(design), design.name + ".vhd",
            design.name + "_tb.vhd"};
}

}  // namespace tavrin
