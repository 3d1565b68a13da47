# The collector script (src/collect/collector.ps1, the file the program carries) run by
# PowerShell against recorded machines, as it runs on Windows and in Constrained Language Mode.
# KESTRANE_PWSH names the PowerShell that starts a process of its own for the console test.
# Run by scripts/check-collector.

BeforeDiscovery {
    # Locked-down PCs (AppLocker or Device Guard script rules) run the script in
    # ConstrainedLanguage: everything but the switch of the output to UTF-8 must work there too.
    $script:Modes = @(@{ Mode = 'FullLanguage' }, @{ Mode = 'ConstrainedLanguage' })
    $script:Recorded = @(
        @{ Machine = 'laptop'; Fixture = 'collector-output.txt' }
        @{ Machine = 'office-desktop'; Fixture = 'collector-office-desktop.txt' }
        @{ Machine = 'risky-desktop'; Fixture = 'collector-risky-desktop.txt' }
    )
    # What a machine without the security settings' keys prints for them: values not set, keys
    # absent, no whoami to ask and no guest account.
    $script:UnsetRegistry = @(
        '@@uac', 'EnableLUA='
        '@@rdp', 'fDenyTSConnections=', 'PolicyDenyTSConnections=', 'UserAuthentication=', 'PolicyUserAuthentication='
        '@@autologon', 'AutoAdminLogon=', 'DefaultPassword=False'
        '@@firewall', 'Domain=', 'Private=', 'Public=', 'PolicyDomain=', 'PolicyPrivate=', 'PolicyPublic='
        '@@wuauserv', 'Start='
        '@@smb1', 'Server=', 'ClientStart='
        '@@screenlock', 'InactivityTimeoutSecs=', 'ScreenSaveActive=', 'ScreenSaverIsSecure=', 'ScreenSaveTimeOut='
        'PolicyScreenSaveActive=', 'PolicyScreenSaverIsSecure=', 'PolicyScreenSaveTimeOut=')
    # No account without a password, and no shell to tell the BitLocker protection.
    $script:Unset = $UnsetRegistry + @('@@ERR=admin', '@@guest', 'Count=0', 'Disabled=', '@@nopw', 'Count=0', '@@ERR=bitlocker')
}

BeforeAll {
    Import-Module (Join-Path $PSScriptRoot 'RecordedMachine.psm1') -Force
    $script:Data = Join-Path $PSScriptRoot '../data'

    # Runs the script on $Machine in the language mode $Mode and returns its output lines; fails
    # on a query the script must not make and on output that is not text.
    function Invoke-Collector {
        param($Machine, [string] $Mode = 'FullLanguage')
        $run = Invoke-RecordedCollector $Machine $Mode
        $run.LanguageMode | Should -BeExactly $Mode -Because 'nothing may leave the mode the script runs in'
        $run.Violations | Should -BeNullOrEmpty -Because 'the script asks only for what it collects'
        foreach ($line in $run.Output) { $line | Should -BeOfType [string] }
        return , [string[]]$run.Output
    }

    # The bytes that reach the runner: Windows PowerShell ends each line with CR LF, and the
    # script has made the console's encoding UTF-8 without a byte-order mark.
    function ConvertTo-ConsoleBytes {
        param([string[]] $Lines)
        $text = -join ($Lines | ForEach-Object { $_ + "`r`n" })
        return , [System.Text.UTF8Encoding]::new($false).GetBytes($text)
    }

    # The lines as Constrained Language Mode prints them: there the shell's COM object is
    # refused, so the BitLocker record is its error marker; the rest is the same.
    function Get-LinesIn {
        param([string[]] $Lines, [string] $Mode)
        if ($Mode -ne 'ConstrainedLanguage') { return , $Lines }
        $out = [System.Collections.Generic.List[string]]::new()
        for ($i = 0; $i -lt $Lines.Count; $i++) {
            if ($Lines[$i] -ceq '@@bitlocker') {
                $out.Add('@@ERR=bitlocker')
                $i += 2
                continue
            }
            $out.Add($Lines[$i])
        }
        return , $out.ToArray()
    }

    # A recorded output as its lines would be in $Mode, with its line ends kept.
    function Get-FixtureIn {
        param([string] $Fixture, [string] $Mode)
        return (Get-LinesIn ((Read-Fixture $Fixture) -split "`r`n") $Mode) -join "`r`n"
    }

    # What one step prints: the lines after its marker, up to the next marker or "@@end".
    function Get-StepLines {
        param([string[]] $Lines, [string] $Step)
        $in = $false
        foreach ($line in $Lines) {
            if ($line -ceq "@@step=$Step") { $in = $true; continue }
            if ($in -and ($line.StartsWith('@@step=') -or $line -ceq '@@end')) { return }
            if ($in) { $line }
        }
    }

    # The security settings' keys, and whoami's call.
    $script:Sec = @{
        System   = 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System'
        TS       = 'HKLM:\SYSTEM\CurrentControlSet\Control\Terminal Server'
        TSPolicy = 'HKLM:\SOFTWARE\Policies\Microsoft\Windows NT\Terminal Services'
        RDP      = 'HKLM:\SYSTEM\CurrentControlSet\Control\Terminal Server\WinStations\RDP-Tcp'
        Winlogon = 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon'
        FW       = 'HKLM:\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy\'
        FWPolicy = 'HKLM:\SOFTWARE\Policies\Microsoft\WindowsFirewall\'
        Service  = 'HKLM:\SYSTEM\CurrentControlSet\Services\wuauserv'
        Lanman   = 'HKLM:\SYSTEM\CurrentControlSet\Services\LanmanServer\Parameters'
        Smb1     = 'HKLM:\SYSTEM\CurrentControlSet\Services\mrxsmb10'
        Desktop  = 'HKCU:\Control Panel\Desktop'
        DeskPol  = 'HKCU:\Software\Policies\Microsoft\Windows\Control Panel\Desktop'
        Whoami   = 'C:\Windows\System32\whoami.exe /groups /fo csv /nh'
    }

    # Sets every security setting of $m as a careless PC has it ($Risky) or as a careful one does.
    # The careless one's user is in the Administrators group under its German name.
    function Set-SecuritySettings {
        param($m, [bool] $Risky)
        $on = @{ Int32 = [int]$Risky }
        $off = @{ Int32 = [int](-not $Risky) }
        $m.registry[$Sec.System] = [ordered]@{ EnableLUA = $off; ConsentPromptBehaviorAdmin = @{ Int32 = 5 }; InactivityTimeoutSecs = @{ Int32 = $(if ($Risky) { 0 } else { 600 }) } }
        $m.registry[$Sec.TS] = [ordered]@{ fDenyTSConnections = $off }
        $m.registry[$Sec.RDP] = [ordered]@{ UserAuthentication = $off; PortNumber = @{ Int32 = 3389 } }
        if ($Risky) {
            $m.registry[$Sec.Winlogon] = [ordered]@{ AutoAdminLogon = '1'; DefaultUserName = 'empfang'; DefaultPassword = 'Sommer2026!' }
        } else {
            $m.registry[$Sec.Winlogon] = [ordered]@{ AutoAdminLogon = '0'; Shell = 'explorer.exe' }
        }
        foreach ($p in 'DomainProfile', 'StandardProfile', 'PublicProfile') {
            $m.registry[$Sec.FW + $p] = [ordered]@{ EnableFirewall = $off }
        }
        $m.registry[$Sec.Service] = [ordered]@{ Start = @{ Int32 = $(if ($Risky) { 4 } else { 3 }) }; ImagePath = 'svchost.exe' }
        # SMB 1 switched on at both ends, or its client driver disabled and its server switched off.
        $m.registry[$Sec.Lanman] = [ordered]@{ SMB1 = $on; ServiceDll = 'srvsvc.dll' }
        $m.registry[$Sec.Smb1] = [ordered]@{ Start = @{ Int32 = $(if ($Risky) { 2 } else { 4 }) } }
        if ($Risky) {
            $m.registry[$Sec.Desktop] = [ordered]@{ ScreenSaveActive = '0' }
        } else {
            $m.registry[$Sec.Desktop] = [ordered]@{ ScreenSaveActive = '1'; ScreenSaverIsSecure = '1'; ScreenSaveTimeOut = '600' }
        }
        $m.shell = [ordered]@{ 'C:\' = [ordered]@{ 'System.Volume.BitLockerProtection' = @{ UInt32 = $(if ($Risky) { 2 } else { 1 }) } } }
        $member = '"VORDEFINIERT\Administratoren","Alias","S-1-5-32-544","Obligatorische Gruppe, Aktivierte Gruppe"'
        if (-not $Risky) { $member = '"BUILTIN\Benutzer","Alias","S-1-5-32-545","Mandatory group, Enabled group"' }
        $m.programs = [ordered]@{ $Sec.Whoami = @('"Everyone","Well-known group","S-1-1-0","Mandatory group, Enabled group"', $member) }
        $m.wmi['root\cimv2']['Win32_UserAccount'] = @(
            [ordered]@{ Name = 'Gast'; Disabled = -not $Risky; SID = 'S-1-5-21-1-2-3-501'; LocalAccount = $true; PasswordRequired = $false }
            [ordered]@{ Name = 'Administrator'; Disabled = $true; SID = 'S-1-5-21-1-2-3-500'; LocalAccount = $true; PasswordRequired = $true }
            [ordered]@{ Name = 'Guest'; Disabled = $false; SID = 'S-1-5-21-9-9-9-501'; LocalAccount = $false; PasswordRequired = $false }
            [ordered]@{ Name = 'Empfang'; Disabled = $false; SID = 'S-1-5-21-1-2-3-1001'; LocalAccount = $true; PasswordRequired = -not $Risky })
    }

    function Read-Fixture {
        param([string] $Name)
        return [System.Text.Encoding]::UTF8.GetString(
            [System.IO.File]::ReadAllBytes((Join-Path $script:Data $Name)))
    }
}

Describe 'recorded machines' {
    # A query added to the script is allowed at once; only a machine that records its answer
    # (instances, [] or an error) shows what the script makes of it.
    It '<Machine> answers every WMI query the script makes' -TestCases $Recorded {
        $wmi = Get-Field (Read-Machine $Machine) 'wmi'
        $unanswered = foreach ($q in (Get-CollectorQueries).Wmi) {
            $ns, $class, $null = $q -split '\|'
            if (-not (Test-Field (Get-Field $wmi $ns) $class)) { $q }
        }
        $unanswered | Should -BeNullOrEmpty
    }

    # A missing key is an answer of its own, so one machine may lack a key; not all of them.
    It 'the recorded machines hold, between them, every registry key the script reads' -TestCases @(
        @{ Machines = @($Recorded | ForEach-Object { $_.Machine }) }
    ) {
        $keys = foreach ($m in $Machines) { (Get-Fields (Get-Field (Read-Machine $m) 'registry')).Name }
        $queries = Get-CollectorQueries
        $unanswered = @(foreach ($key in @($queries.ReadKeys) + @($queries.TestedKeys)) {
                if ($keys -cnotcontains $key) { $key }
            })
        # A list of subkeys ("key\*") needs one of them.
        $unanswered += @(foreach ($list in $queries.KeyLists) {
                $parent = $list.Substring(0, $list.Length - 1)
                if (-not ($keys | Where-Object { $_.StartsWith($parent) })) { $list }
            })
        $unanswered | Should -BeNullOrEmpty
    }
}

Describe 'recorded machines in <Mode>' -ForEach $Modes {
    It '<Machine> gives exactly <Fixture>' -TestCases $Recorded {
        $bytes = ConvertTo-ConsoleBytes (Invoke-Collector (Read-Machine $Machine) $Mode)
        if ($env:KESTRANE_RECORD -eq $Machine -and $Mode -eq 'FullLanguage') {
            [System.IO.File]::WriteAllBytes((Join-Path $script:Data $Fixture), $bytes)
        }
        $expected = [System.Text.UTF8Encoding]::new($false).GetBytes((Get-FixtureIn $Fixture $Mode))
        # Compared as text first for a readable difference, then byte for byte.
        [System.Text.Encoding]::UTF8.GetString($bytes) | Should -BeExactly (Get-FixtureIn $Fixture $Mode)
        [Convert]::ToBase64String($bytes) | Should -BeExactly ([Convert]::ToBase64String($expected))
    }
}

Describe 'the console' {
    # On Windows the console's code page is rarely UTF-8; here a Latin-1 locale plays that part,
    # and the script's own PowerShell process writes to a real pipe. Constrained Language Mode
    # refuses the switch to UTF-8, so there the text comes in the console's own code page, with
    # "?" for what it lacks: the program has to decode that.
    It 'carries the output <As> in <Mode>' -TestCases @(
        @{ Mode = 'FullLanguage'; As = 'as UTF-8 without a byte-order mark where the locale says otherwise'; Encoding = 'utf-8' }
        @{ Mode = 'ConstrainedLanguage'; As = 'in the locale''s code page'; Encoding = 'iso-8859-1' }
    ) {
        $prelude = Join-Path $TestDrive 'run-office-desktop.ps1'
        # Functions made before the mode is set keep the full language.
        Set-Content -LiteralPath $prelude -Encoding utf8 -Value @'
Import-Module $env:KESTRANE_RECORDED
Install-RecordedStandIns $env:KESTRANE_MODE
Set-RecordedMachine (Read-Machine 'office-desktop')
function Write-Violations { foreach ($v in Get-Violations) { [Console]::Error.WriteLine("not a query of the collector: $v") } }
$ExecutionContext.SessionState.LanguageMode = $env:KESTRANE_MODE
& (Get-CollectorPath)
Write-Violations
'@
        $start = [System.Diagnostics.ProcessStartInfo]::new($env:KESTRANE_PWSH)
        foreach ($a in '-NoProfile', '-NonInteractive', '-File', $prelude) { $start.ArgumentList.Add($a) }
        $start.RedirectStandardOutput = $true
        $start.RedirectStandardError = $true
        $start.Environment['LANG'] = 'en_US.ISO-8859-1'
        $start.Environment['LC_ALL'] = 'en_US.ISO-8859-1'
        $start.Environment['KESTRANE_RECORDED'] = Join-Path $PSScriptRoot 'RecordedMachine.psm1'
        $start.Environment['KESTRANE_MODE'] = $Mode
        $child = [System.Diagnostics.Process]::Start($start)
        $stdout = [System.IO.MemoryStream]::new()
        $errors = $child.StandardError.ReadToEndAsync()
        $child.StandardOutput.BaseStream.CopyTo($stdout)
        $child.WaitForExit()
        $errors.Result | Should -BeNullOrEmpty
        $child.ExitCode | Should -Be 0
        # The lines end where PowerShell runs: LF here, CR LF on Windows.
        $expected = (Get-FixtureIn 'collector-office-desktop.txt' $Mode).Replace("`r`n", "`n")
        $bytes = $stdout.ToArray()
        $encoding = [System.Text.Encoding]::GetEncoding($Encoding)
        $expectedBytes = $encoding.GetBytes($expected)
        $encoding.GetString($bytes) | Should -BeExactly $encoding.GetString($expectedBytes)
        [Convert]::ToBase64String($bytes) | Should -BeExactly ([Convert]::ToBase64String($expectedBytes))
    }
}

Describe 'the stored sign-in password in <Mode>' -ForEach $Modes {
    # Only the value's name is looked for: its text is never asked for, so it cannot be printed.
    It 'never reaches the output, while its presence does' {
        $m = New-EmptyMachine
        Set-SecuritySettings $m $true
        $secret = 'Sommer2026!'
        $out = Invoke-Collector $m $Mode
        ($out | Where-Object { $_.Contains($secret) }) | Should -BeNullOrEmpty
        $out | Should -Contain 'DefaultPassword=True'
        # The recorded desktop with a stored password, whose output the program's tests replay.
        $recorded = Read-Fixture 'collector-risky-desktop.txt'
        $recorded.Contains('DefaultPassword=True') | Should -BeTrue
        $recorded.Contains((Get-Field (Get-Field (Get-Field (Read-Machine 'risky-desktop') 'registry') $Sec.Winlogon) 'DefaultPassword')) | Should -BeFalse
    }
}

Describe 'behaviour on small machines in <Mode>' -ForEach $Modes {
    It 'prints the seven step markers in order and @@end last, on a machine with nothing' {
        (Invoke-Collector (New-EmptyMachine) $Mode) -join "`n" | Should -BeExactly (@(
                '@@step=Computer', '@@step=Processor and memory', '@@step=Disks'
                '@@step=Display and network', '@@step=Security and battery'
                # The TPM query worked and found no device: "none switched on" needs its record.
                '@@tpm', 'Count=0', 'Name='
                $Unset
                '@@step=Windows and Office licence', '@@step=Installed software', '@@end') -join "`n")
    }

    # Each row: a change to the empty machine, the step whose lines it shows and those lines.
    It '<Name>' -TestCases @(
        @{ Name = 'a class with no instances (no battery) prints nothing'; Step = 'Security and battery'
            Edit = { param($m) }; Expected = @('@@tpm', 'Count=0', 'Name=') + $Unset
        }
        @{ Name = 'a missing namespace prints only the error marker'; Step = 'Security and battery'
            Edit = { param($m) $m.wmi.Remove('root\SecurityCenter2') }; Expected = @('@@ERR=av', '@@tpm', 'Count=0', 'Name=') + $Unset
        }
        @{ Name = 'a refused query prints only the error marker'; Step = 'Security and battery'
            Edit = { param($m) $m.wmi['root\SecurityCenter2']['AntiVirusProduct'] = @{ Error = 'Access denied' } }
            Expected = @('@@ERR=av', '@@tpm', 'Count=0', 'Name=') + $Unset
        }
        @{ Name = 'a battery that WMI does not support fails only its own section'; Step = 'Security and battery'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_Battery'] = @(@{ Name = 'B1'; EstimatedChargeRemaining = @{ UInt16 = 40 }; BatteryStatus = @{ UInt16 = 1 } })
                $m.wmi['root\wmi']['BatteryFullChargedCapacity'] = @{ Error = 'Not supported' }
            }
            Expected = @('@@bat', 'Name=B1', 'EstimatedChargeRemaining=40', 'BatteryStatus=1', '@@ERR=batfull', '@@tpm', 'Count=0', 'Name=') + $Unset
        }
        @{ Name = 'several processors and modules give one record each, in order'; Step = 'Processor and memory'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_Processor'] = @(
                    [ordered]@{ Name = 'CPU A'; NumberOfCores = @{ UInt32 = 16 }; SocketDesignation = 'CPU0' }
                    [ordered]@{ Name = 'CPU B'; NumberOfCores = @{ UInt32 = 16 }; SocketDesignation = 'CPU1' })
                $m.wmi['root\cimv2']['Win32_PhysicalMemory'] = @(
                    @{ DeviceLocator = 'P1'; Capacity = @{ UInt64 = 34359738368 } }
                    @{ DeviceLocator = 'P2'; Capacity = @{ UInt64 = 17179869184 } })
            }
            Expected = @(
                '@@cpu', 'Name=CPU A', 'Manufacturer=', 'NumberOfCores=16', 'NumberOfLogicalProcessors=', 'MaxClockSpeed=', 'SocketDesignation=CPU0'
                '@@cpu', 'Name=CPU B', 'Manufacturer=', 'NumberOfCores=16', 'NumberOfLogicalProcessors=', 'MaxClockSpeed=', 'SocketDesignation=CPU1'
                '@@ram', 'Capacity=34359738368', 'Speed=', 'ConfiguredClockSpeed=', 'Manufacturer=', 'PartNumber=', 'SerialNumber=', 'DeviceLocator=P1', 'SMBIOSMemoryType=', 'MemoryType=', 'FormFactor='
                '@@ram', 'Capacity=17179869184', 'Speed=', 'ConfiguredClockSpeed=', 'Manufacturer=', 'PartNumber=', 'SerialNumber=', 'DeviceLocator=P2', 'SMBIOSMemoryType=', 'MemoryType=', 'FormFactor='
                '@@cpuid', 'Caption=', 'DataWidth=', '@@cpuid', 'Caption=', 'DataWidth=')
        }
        @{ Name = 'adapters with IP give one record each, arrays joined with comma and blank'; Step = 'Display and network'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_NetworkAdapterConfiguration'] = @(
                    [ordered]@{ Description = 'LAN'; IPAddress = @{ 'String[]' = @('10.0.0.2', 'fe80::1', '10.0.0.3') }; DNSServerSearchOrder = @{ 'String[]' = @('10.0.0.1') }; DHCPEnabled = $false; IPEnabled = $true }
                    [ordered]@{ Description = 'Tunnel'; IPEnabled = $false }
                    [ordered]@{ Description = 'WLAN'; IPAddress = @{ 'String[]' = @() }; DHCPEnabled = $true; IPEnabled = $true })
            }
            Expected = @(
                '@@net', 'Description=LAN', 'MACAddress=', 'IPAddress=10.0.0.2, fe80::1, 10.0.0.3', 'DefaultIPGateway=', 'DNSServerSearchOrder=10.0.0.1', 'DHCPEnabled=False'
                '@@net', 'Description=WLAN', 'MACAddress=', 'IPAddress=', 'DefaultIPGateway=', 'DNSServerSearchOrder=', 'DHCPEnabled=True')
        }
        @{ Name = 'runs of CR, LF and tab become one blank each, and the value is trimmed; numbers and chassis arrays as text'; Step = 'Computer'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_BIOS'] = @([ordered]@{ Manufacturer = " `tFirst line`r`n`r`nsecond`t`tthird`n "; SMBIOSBIOSVersion = "A`r`n`tB" })
                $m.wmi['root\cimv2']['Win32_SystemEnclosure'] = @(@{ ChassisTypes = @{ 'UInt16[]' = @(3, 35) }; SMBIOSAssetTag = '   ' })
            }
            Expected = @('@@bios', 'Manufacturer=First line second third', 'SMBIOSBIOSVersion=A B', 'SerialNumber=', 'ReleaseDate='
                '@@enc', 'ChassisTypes=3, 35', 'SerialNumber=', 'SMBIOSAssetTag=')
        }
        @{ Name = 'null and missing properties print the name and nothing'; Step = 'Computer'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_ComputerSystem'] = @([ordered]@{ Name = $null; PartOfDomain = $true; TotalPhysicalMemory = @{ UInt64 = 18446744073709551615 } })
                $m.wmi['root\cimv2']['Win32_BaseBoard'] = @(@{})
            }
            Expected = @('@@cs', 'Name=', 'Manufacturer=', 'Model=', 'SystemFamily=', 'Domain=', 'Workgroup=', 'PartOfDomain=True'
                'TotalPhysicalMemory=18446744073709551615', 'SystemType=', 'UserName=', 'PCSystemType='
                '@@board', 'Manufacturer=', 'Product=', 'SerialNumber=')
        }
        @{ Name = 'the Windows registry key gives one record with its six values'; Step = 'Computer'
            Edit = {
                param($m)
                $m.registry['HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion'] = [ordered]@{ ProductName = 'Windows 7 Professional'; CurrentBuild = '7601'; UBR = @{ Int32 = -1 }; CSDVersion = 'Service Pack 1' }
            }
            Expected = @('@@winreg', 'ProductName=Windows 7 Professional', 'EditionID=', 'DisplayVersion=', 'ReleaseId=', 'CurrentBuild=7601', 'UBR=-1')
        }
        @{ Name = 'monitor names are decoded with the zeros dropped, a missing array is empty'; Step = 'Display and network'
            Edit = {
                param($m)
                $m.wmi['root\wmi']['WmiMonitorID'] = @(
                    [ordered]@{ UserFriendlyName = @{ 'UInt16[]' = @(68, 0, 69, 76, 76, 0, 0, 0) }; ManufacturerName = @{ 'UInt16[]' = @(0, 0, 0) }; SerialNumberID = $null }
                    [ordered]@{ UserFriendlyName = @{ 'UInt16[]' = @(77, 252, 0) }; ManufacturerName = @{ 'UInt16[]' = @(65, 66, 67) } })
            }
            Expected = @('@@mon', 'Name=DELL', 'Maker=', 'Serial=', '@@mon', 'Name=Mü', 'Maker=ABC', 'Serial=')
        }
        @{ Name = 'a failure in the middle of the monitor loop keeps the monitors already printed'; Step = 'Display and network'
            Edit = {
                param($m)
                $m.wmi['root\wmi']['WmiMonitorID'] = @(
                    @{ UserFriendlyName = @{ 'UInt16[]' = @(65, 0) } }
                    @{ UserFriendlyName = @{ 'UInt16[]' = @(66, 0) }; SerialNumberID = @{ Error = 'Generic failure' } }
                    @{ UserFriendlyName = @{ 'UInt16[]' = @(67, 0) } })
            }
            Expected = @('@@mon', 'Name=A', 'Maker=', 'Serial=')
        }
        @{ Name = 'hotfixes give the date as WMI holds it; a failure in the loop keeps those printed'; Step = 'Security and battery'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_QuickFixEngineering'] = @(
                    [ordered]@{ HotFixID = 'KB1'; InstalledOn = '01d4c8a3b2e1f000' }
                    [ordered]@{ HotFixID = 'KB2'; InstalledOn = '3/12/2024' }
                    [ordered]@{ HotFixID = 'KB3'; InstalledOn = $null }
                    [ordered]@{ HotFixID = 'KB4'; InstalledOn = @{ Error = 'Generic failure' } }
                    [ordered]@{ HotFixID = 'KB5'; InstalledOn = '4/9/2024' })
            }
            Expected = @('@@hotfix', 'HotFixID=KB1', 'InstalledOn=01d4c8a3b2e1f000', '@@hotfix', 'HotFixID=KB2', 'InstalledOn=3/12/2024'
                '@@hotfix', 'HotFixID=KB3', 'InstalledOn=', '@@tpm', 'Count=0', 'Name=') + $Unset
        }
        @{ Name = 'a TPM 1.2 machine: only the device the TPM driver serves, by its name'; Step = 'Security and battery'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_PnPEntity'] = @(
                    [ordered]@{ Name = 'PCI Express Root Port'; Service = 'pci' }
                    [ordered]@{ Name = "Trusted Platform`r`nModule 1.2 `r`n"; Service = 'TPM' })
            }
            Expected = @('@@tpm', 'Count=1', 'Name=Trusted Platform Module 1.2') + $Unset
        }
        @{ Name = 'a refused TPM query prints nothing, not even an error marker'; Step = 'Security and battery'
            Edit = { param($m) $m.wmi['root\cimv2']['Win32_PnPEntity'] = @{ Error = 'Access denied' } }
            Expected = $Unset
        }
        @{ Name = 'every security setting at its risky value: each read as Windows holds it, the password only by its name'; Step = 'Security and battery'
            Edit = { param($m) Set-SecuritySettings $m $true }
            Expected = @('@@tpm', 'Count=0', 'Name='
                '@@uac', 'EnableLUA=0'
                '@@rdp', 'fDenyTSConnections=0', 'PolicyDenyTSConnections=', 'UserAuthentication=0', 'PolicyUserAuthentication='
                '@@autologon', 'AutoAdminLogon=1', 'DefaultPassword=True'
                '@@firewall', 'Domain=0', 'Private=0', 'Public=0', 'PolicyDomain=', 'PolicyPrivate=', 'PolicyPublic='
                '@@wuauserv', 'Start=4'
                '@@smb1', 'Server=1', 'ClientStart=2'
                '@@screenlock', 'InactivityTimeoutSecs=0', 'ScreenSaveActive=0', 'ScreenSaverIsSecure=', 'ScreenSaveTimeOut='
                'PolicyScreenSaveActive=', 'PolicyScreenSaverIsSecure=', 'PolicyScreenSaveTimeOut='
                '@@admin', 'Administrator=True'
                '@@guest', 'Count=1', 'Disabled=False'
                '@@nopw', 'Count=2', '@@nopwuser', 'Name=Gast', '@@nopwuser', 'Name=Empfang'
                '@@bitlocker', 'Drive=C:', 'Protection=2')
        }
        @{ Name = 'every security setting at its safe value'; Step = 'Security and battery'
            Edit = { param($m) Set-SecuritySettings $m $false }
            Expected = @('@@tpm', 'Count=0', 'Name='
                '@@uac', 'EnableLUA=1'
                '@@rdp', 'fDenyTSConnections=1', 'PolicyDenyTSConnections=', 'UserAuthentication=1', 'PolicyUserAuthentication='
                '@@autologon', 'AutoAdminLogon=0', 'DefaultPassword=False'
                '@@firewall', 'Domain=1', 'Private=1', 'Public=1', 'PolicyDomain=', 'PolicyPrivate=', 'PolicyPublic='
                '@@wuauserv', 'Start=3'
                '@@smb1', 'Server=0', 'ClientStart=4'
                '@@screenlock', 'InactivityTimeoutSecs=600', 'ScreenSaveActive=1', 'ScreenSaverIsSecure=1', 'ScreenSaveTimeOut=600'
                'PolicyScreenSaveActive=', 'PolicyScreenSaverIsSecure=', 'PolicyScreenSaveTimeOut='
                '@@admin', 'Administrator=False'
                '@@guest', 'Count=1', 'Disabled=True'
                '@@nopw', 'Count=0'
                '@@bitlocker', 'Drive=C:', 'Protection=1')
        }
        @{ Name = 'policies are read beside the settings they override'; Step = 'Security and battery'
            Edit = {
                param($m)
                Set-SecuritySettings $m $true
                $m.registry[$Sec.TSPolicy] = [ordered]@{ fDenyTSConnections = @{ Int32 = 1 }; UserAuthentication = @{ Int32 = 1 } }
                $m.registry[$Sec.FWPolicy + 'DomainProfile'] = [ordered]@{ EnableFirewall = @{ Int32 = 1 } }
                $m.registry[$Sec.FWPolicy + 'PrivateProfile'] = [ordered]@{ DisableNotifications = @{ Int32 = 1 } }
                # Windows XP's policy name for the private profile, which later Windows do not read.
                $m.registry[$Sec.FWPolicy + 'StandardProfile'] = [ordered]@{ EnableFirewall = @{ Int32 = 1 } }
                $m.registry[$Sec.DeskPol] = [ordered]@{ ScreenSaveActive = '1'; ScreenSaverIsSecure = '1'; ScreenSaveTimeOut = '300' }
            }
            Expected = @('@@tpm', 'Count=0', 'Name='
                '@@uac', 'EnableLUA=0'
                '@@rdp', 'fDenyTSConnections=0', 'PolicyDenyTSConnections=1', 'UserAuthentication=0', 'PolicyUserAuthentication=1'
                '@@autologon', 'AutoAdminLogon=1', 'DefaultPassword=True'
                '@@firewall', 'Domain=0', 'Private=0', 'Public=0', 'PolicyDomain=1', 'PolicyPrivate=', 'PolicyPublic='
                '@@wuauserv', 'Start=4'
                '@@smb1', 'Server=1', 'ClientStart=2'
                '@@screenlock', 'InactivityTimeoutSecs=0', 'ScreenSaveActive=0', 'ScreenSaverIsSecure=', 'ScreenSaveTimeOut='
                'PolicyScreenSaveActive=1', 'PolicyScreenSaverIsSecure=1', 'PolicyScreenSaveTimeOut=300'
                '@@admin', 'Administrator=True'
                '@@guest', 'Count=1', 'Disabled=False'
                '@@nopw', 'Count=2', '@@nopwuser', 'Name=Gast', '@@nopwuser', 'Name=Empfang'
                '@@bitlocker', 'Drive=C:', 'Protection=2')
        }
        @{ Name = 'refused reads print each setting''s error marker, never a value'; Step = 'Security and battery'
            Edit = {
                param($m)
                Set-SecuritySettings $m $true
                foreach ($k in @($m.registry.Keys)) { $m.registry[$k] = @{ Error = 'Requested registry access is not allowed.' } }
                $m.wmi['root\cimv2']['Win32_UserAccount'] = @{ Error = 'Access denied' }
                $m.programs[$Sec.Whoami] = @{ Error = 'ERROR: Access is denied.' }
                # A shell that cannot open the system drive.
                $m.shell = [ordered]@{}
            }
            Expected = @('@@tpm', 'Count=0', 'Name=', '@@ERR=uac', '@@ERR=rdp', '@@ERR=autologon', '@@ERR=firewall'
                '@@ERR=wuauserv', '@@ERR=smb1', '@@ERR=screenlock', '@@ERR=admin', '@@ERR=guest', '@@ERR=nopw', '@@ERR=bitlocker')
        }
        @{ Name = 'one refused key fails only its own setting'; Step = 'Security and battery'
            Edit = {
                param($m)
                Set-SecuritySettings $m $false
                $m.registry[$Sec.RDP] = @{ Error = 'Requested registry access is not allowed.' }
                $m.programs = [ordered]@{}
            }
            Expected = @('@@tpm', 'Count=0', 'Name='
                '@@uac', 'EnableLUA=1'
                '@@ERR=rdp'
                '@@autologon', 'AutoAdminLogon=0', 'DefaultPassword=False'
                '@@firewall', 'Domain=1', 'Private=1', 'Public=1', 'PolicyDomain=', 'PolicyPrivate=', 'PolicyPublic='
                '@@wuauserv', 'Start=3'
                '@@smb1', 'Server=0', 'ClientStart=4'
                '@@screenlock', 'InactivityTimeoutSecs=600', 'ScreenSaveActive=1', 'ScreenSaverIsSecure=1', 'ScreenSaveTimeOut=600'
                'PolicyScreenSaveActive=', 'PolicyScreenSaverIsSecure=', 'PolicyScreenSaveTimeOut='
                '@@ERR=admin'
                '@@guest', 'Count=1', 'Disabled=True'
                '@@nopw', 'Count=0'
                '@@bitlocker', 'Drive=C:', 'Protection=1')
        }
        @{ Name = 'a legacy-BIOS machine: firmware type 1 and no Secure Boot key'; Step = 'Computer'
            Edit = { param($m) $m.registry['HKLM:\SYSTEM\CurrentControlSet\Control'] = @{ PEFirmwareType = @{ Int32 = 1 } } }
            Expected = @('@@fw', 'PEFirmwareType=1', 'UEFISecureBootEnabled=')
        }
        @{ Name = 'UEFI with Secure Boot off but capable'; Step = 'Computer'
            Edit = {
                param($m)
                $m.registry['HKLM:\SYSTEM\CurrentControlSet\Control'] = @{ PEFirmwareType = @{ Int32 = 2 } }
                $m.registry['HKLM:\SYSTEM\CurrentControlSet\Control\SecureBoot\State'] = @{ UEFISecureBootEnabled = @{ Int32 = 0 } }
            }
            Expected = @('@@fw', 'PEFirmwareType=2', 'UEFISecureBootEnabled=0')
        }
        @{ Name = 'Windows 7 has no firmware type: the record says so by an empty value'; Step = 'Computer'
            Edit = { param($m) $m.registry['HKLM:\SYSTEM\CurrentControlSet\Control'] = @{ SystemStartOptions = '' } }
            Expected = @('@@fw', 'PEFirmwareType=', 'UEFISecureBootEnabled=')
        }
        @{ Name = 'the partitions behind the drive letters'; Step = 'Disks'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_LogicalDiskToPartition'] = @(
                    [ordered]@{ Antecedent = '\\PC\root\cimv2:Win32_DiskPartition.DeviceID="Disk #1, Partition #2"'; Dependent = '\\PC\root\cimv2:Win32_LogicalDisk.DeviceID="C:"' })
            }
            Expected = @('@@ldpart', 'Antecedent=\\PC\root\cimv2:Win32_DiskPartition.DeviceID="Disk #1, Partition #2"', 'Dependent=\\PC\root\cimv2:Win32_LogicalDisk.DeviceID="C:"')
        }
        @{ Name = 'a refused partition query prints only its error marker'; Step = 'Disks'
            Edit = { param($m) $m.wmi['root\cimv2']['Win32_LogicalDiskToPartition'] = @{ Error = 'Access denied' } }
            Expected = @('@@ERR=ldpart')
        }
        @{ Name = 'the processor caption and width in a record of their own'; Step = 'Processor and memory'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['Win32_Processor'] = @([ordered]@{ Name = 'CPU'; Caption = 'x86 Family 6 Model 158 Stepping 10'; DataWidth = @{ UInt16 = 64 } })
            }
            Expected = @('@@cpu', 'Name=CPU', 'Manufacturer=', 'NumberOfCores=', 'NumberOfLogicalProcessors=', 'MaxClockSpeed=', 'SocketDesignation='
                '@@cpuid', 'Caption=x86 Family 6 Model 158 Stepping 10', 'DataWidth=64')
        }
        @{ Name = 'licences without a partial key are left out by the query'; Step = 'Windows and Office licence'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['SoftwareLicensingProduct'] = @(
                    [ordered]@{ Name = 'Unkeyed'; PartialProductKey = $null }
                    [ordered]@{ Name = 'Keyed'; LicenseStatus = @{ UInt32 = 1 }; PartialProductKey = 'ABCDE' })
            }
            Expected = @('@@lic', 'Name=Keyed', 'Description=', 'LicenseStatus=1', 'PartialProductKey=ABCDE', 'ApplicationID=', 'ProductKeyChannel=')
        }
        @{ Name = 'no key in the firmware still gives the oa3 record, with an empty Key'; Step = 'Windows and Office licence'
            Edit = {
                param($m)
                $m.wmi['root\cimv2']['SoftwareLicensingService'] = @(@{ OA3xOriginalProductKey = $null; Version = '6.1.7601.17514' })
            }
            Expected = @('@@oa3', 'Key=', 'Desc=', 'Version=6.1.7601.17514')
        }
        @{ Name = 'a failed licensing service gives no oa3 record and no error marker'; Step = 'Windows and Office licence'
            Edit = { param($m) $m.wmi['root\cimv2']['SoftwareLicensingService'] = @{ Error = 'Access denied' } }
            Expected = @()
        }
        @{ Name = 'the DigitalProductId bytes are joined with commas'; Step = 'Windows and Office licence'
            Edit = { param($m) $m.registry['HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion'] = @{ DigitalProductId = @{ 'Byte[]' = @(164, 0, 255, 7) } } }
            Expected = @('@@dpid', 'Bytes=164,0,255,7')
        }
        @{ Name = 'an empty DigitalProductId gives no dpid'; Step = 'Windows and Office licence'
            Edit = { param($m) $m.registry['HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion'] = @{ DigitalProductId = @{ 'Byte[]' = @() }; ProductName = 'X' } }
            Expected = @()
        }
        @{ Name = 'a missing DigitalProductId gives no dpid'; Step = 'Windows and Office licence'
            Edit = { param($m) $m.registry['HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion'] = @{ ProductName = 'X' } }
            Expected = @()
        }
        @{ Name = 'a Click-to-Run key without values still gives its record'; Step = 'Windows and Office licence'
            Edit = { param($m) $m.registry['HKLM:\SOFTWARE\Microsoft\Office\ClickToRun\Configuration'] = @{} }
            Expected = @('@@c2r', 'ProductReleaseIds=', 'Platform=', 'VersionToReport=', 'UpdateChannel=', 'CDNBaseUrl=')
        }
        @{ Name = 'the uninstall lists: three filters, three paths in order, repeats kept'; Step = 'Installed software'
            Edit = {
                param($m)
                $un = 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\'
                $wow = 'HKLM:\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\'
                $cu = 'HKCU:\Software\Microsoft\Windows\CurrentVersion\Uninstall\'
                # Keys of later paths come first in the file: the order is the script's.
                $m.registry[$cu + 'Viewer'] = @{ DisplayName = 'Viewer'; DisplayVersion = '2' }
                $m.registry[$wow + 'Viewer'] = @{ DisplayName = 'Viewer'; DisplayVersion = '1' }
                $m.registry[$un + 'Blank'] = @{ DisplayName = ''; Publisher = 'P' }
                $m.registry[$un + 'Nameless'] = @{ Publisher = 'P' }
                $m.registry[$un + 'Hidden'] = @{ DisplayName = 'Hidden'; SystemComponent = @{ Int32 = 1 } }
                $m.registry[$un + 'Shown'] = @{ DisplayName = 'Shown'; SystemComponent = @{ Int32 = 0 } }
                $m.registry[$un + 'Update'] = @{ DisplayName = 'Update for Shown'; ParentKeyName = 'Shown' }
                $m.registry[$un + 'Orphan'] = @{ DisplayName = 'Orphan'; ParentKeyName = '' }
                $m.registry[$un + 'Unreadable'] = @{ Error = 'Access denied' }
                $m.registry[$un + 'Empty'] = @{}
                $m.registry[$un + 'Nested\Deeper'] = @{ DisplayName = 'Not a subkey of the list' }
            }
            Expected = @(
                '@@sw', 'DisplayName=Shown', 'DisplayVersion=', 'Publisher=', 'InstallDate='
                '@@sw', 'DisplayName=Orphan', 'DisplayVersion=', 'Publisher=', 'InstallDate='
                '@@sw', 'DisplayName=Viewer', 'DisplayVersion=1', 'Publisher=', 'InstallDate='
                '@@sw', 'DisplayName=Viewer', 'DisplayVersion=2', 'Publisher=', 'InstallDate=')
        }
        @{ Name = 'non-ASCII text passes whole: German and Japanese names, an emoji'; Step = 'Installed software'
            Edit = {
                param($m)
                $m.registry['HKCU:\Software\Microsoft\Windows\CurrentVersion\Uninstall\a'] = [ordered]@{ DisplayName = "$([char]0xD83D)$([char]0xDCF7) Fotostudio für Bürgerämter"; Publisher = '株式会社テスト' }
            }
            Expected = @('@@sw', "DisplayName=$([char]0xD83D)$([char]0xDCF7) Fotostudio für Bürgerämter", 'DisplayVersion=', 'Publisher=株式会社テスト', 'InstallDate=')
        }
    ) {
        $m = New-EmptyMachine
        & $Edit $m
        $out = Invoke-Collector $m $Mode
        (Get-StepLines $out $Step) -join "`n" | Should -BeExactly ((Get-LinesIn $Expected $Mode) -join "`n")
        $out[-1] | Should -BeExactly '@@end'
    }
}

Describe 'the system drive''s BitLocker protection' {
    # The shell gives it to a standard user; Constrained Language Mode refuses the shell's COM
    # object, so there it is unknown, and so is it where the edition has no such property.
    It '<Name>' -TestCases @(
        @{ Name = 'read through the shell in the full language'; Mode = 'FullLanguage'; Value = @{ UInt32 = 1 }
            Expected = @('@@bitlocker', 'Drive=C:', 'Protection=1') }
        @{ Name = 'unknown in Constrained Language Mode, which refuses the COM object'; Mode = 'ConstrainedLanguage'; Value = @{ UInt32 = 1 }
            Expected = @('@@ERR=bitlocker') }
        @{ Name = 'empty on an edition without the property'; Mode = 'FullLanguage'; Value = $null
            Expected = @('@@bitlocker', 'Drive=C:', 'Protection=') }
    ) {
        $m = New-EmptyMachine
        $drive = [ordered]@{}
        if ($null -ne $Value) { $drive['System.Volume.BitLockerProtection'] = $Value }
        $m.shell = [ordered]@{ 'C:\' = $drive }
        $lines = @(Get-StepLines (Invoke-Collector $m $Mode) 'Security and battery')
        $from = [array]::FindIndex($lines, [Predicate[string]] { param($l) $l -like '@@*bitlocker' })
        $lines[$from..($lines.Count - 1)] -join "`n" | Should -BeExactly ($Expected -join "`n")
    }
}
