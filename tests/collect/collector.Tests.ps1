# The collector script, as the program writes it to disk (KESTRANE_COLLECTOR names that file,
# byte-order mark and all), run by PowerShell against recorded machines.
# Run by scripts/check-collector.

BeforeAll {
    Import-Module (Join-Path $PSScriptRoot 'RecordedMachine.psm1') -Force
    $script:Collector = $env:KESTRANE_COLLECTOR
    if (-not $script:Collector -or -not (Test-Path -LiteralPath $script:Collector)) {
        throw "KESTRANE_COLLECTOR must name the collector script file (it is '$script:Collector')"
    }
    $script:Data = Join-Path $PSScriptRoot '../data'

    Mock Get-WmiObject { Get-RecordedWmi $PesterBoundParameters }
    Mock Get-ItemProperty { Get-RecordedRegistry $PesterBoundParameters }
    Mock Test-Path { Test-RecordedKey $PesterBoundParameters }

    # Runs the script on $Machine and returns its output lines; fails on a query the script
    # must not make and on output that is not text.
    function Invoke-Collector {
        param($Machine)
        Set-RecordedMachine $Machine
        $out = @(& $script:Collector)
        Get-Violations | Should -BeNullOrEmpty -Because 'the script asks only for what it collects'
        foreach ($line in $out) { $line | Should -BeOfType [string] }
        return , [string[]]$out
    }

    # The bytes that reach the runner: Windows PowerShell ends each line with CR LF, and the
    # script has made the console's encoding UTF-8 without a byte-order mark.
    function ConvertTo-ConsoleBytes {
        param([string[]] $Lines)
        $text = -join ($Lines | ForEach-Object { $_ + "`r`n" })
        return , [System.Text.UTF8Encoding]::new($false).GetBytes($text)
    }

    function Read-Fixture {
        param([string] $Name)
        return [System.Text.Encoding]::UTF8.GetString(
            [System.IO.File]::ReadAllBytes((Join-Path $script:Data $Name)))
    }
}

Describe 'recorded machines' {
    It '<Machine> gives exactly <Fixture>' -TestCases @(
        @{ Machine = 'laptop'; Fixture = 'collector-output.txt' }
        @{ Machine = 'office-desktop'; Fixture = 'collector-office-desktop.txt' }
    ) {
        $bytes = ConvertTo-ConsoleBytes (Invoke-Collector (Read-Machine $Machine))
        if ($env:KESTRANE_RECORD -eq $Machine) {
            [System.IO.File]::WriteAllBytes((Join-Path $script:Data $Fixture), $bytes)
        }
        $expected = [System.IO.File]::ReadAllBytes((Join-Path $script:Data $Fixture))
        # Compared as text first for a readable difference, then byte for byte.
        [System.Text.Encoding]::UTF8.GetString($bytes) | Should -BeExactly (Read-Fixture $Fixture)
        [Convert]::ToBase64String($bytes) | Should -BeExactly ([Convert]::ToBase64String($expected))
    }
}
