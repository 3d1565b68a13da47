# Kestrane collector: prints "@@tag" record headers, each followed by name=value lines,
# and "@@step=" lines before each group so the caller can show progress.
$ErrorActionPreference = 'SilentlyContinue'
# No byte-order mark: the caller reads the output as plain UTF-8 lines.
try { [Console]::OutputEncoding = (New-Object System.Text.UTF8Encoding $false) } catch { }

function Out-Obj {
    param($tag, $objs, $props)
    # @($null) holds one $null, and PowerShell 2.0 also loops once over a bare $null.
    foreach ($o in @($objs)) {
        if ($null -eq $o) { continue }
        Write-Output ('@@' + $tag)
        foreach ($p in $props) {
            $v = $o.$p
            if ($v -is [array]) {
                $parts = @()
                foreach ($e in $v) { $parts += "$e" }
                $v = $parts -join ', '
            }
            # Interpolation gives culture-invariant numbers, True/False, and '' for $null.
            $s = ("$v" -replace '[\r\n\t]+', ' ').Trim()
            Write-Output ($p + '=' + $s)
        }
    }
}

# The marker of a section that could not be read, so that "could not read" differs from "nothing
# there".
function Out-Err {
    param($tag)
    Write-Output ('@@ERR=' + $tag)
}

function W {
    param($tag, $class, $props, $ns = 'root\cimv2', $filter = '')
    # Everything is read inside the trap, so a query that fails half-way prints only the marker.
    try {
        if ($filter -ne '') {
            $r = @(Get-WmiObject -Namespace $ns -Class $class -Filter $filter -ErrorAction Stop)
        } else {
            $r = @(Get-WmiObject -Namespace $ns -Class $class -ErrorAction Stop)
        }
    } catch {
        Out-Err $tag
        return
    }
    Out-Obj $tag $r $props
}

# Monitor names are arrays of character codes, padded with zeros.
function Convert-Codes {
    param($codes)
    $text = ''
    foreach ($c in @($codes)) {
        if ($null -ne $c -and $c -ne 0) { $text += [string][char]$c }
    }
    return $text
}

Write-Output '@@step=Computer'
W 'cs' 'Win32_ComputerSystem' @('Name','Manufacturer','Model','SystemFamily','Domain','Workgroup','PartOfDomain','TotalPhysicalMemory','SystemType','UserName','PCSystemType')
W 'bios' 'Win32_BIOS' @('Manufacturer','SMBIOSBIOSVersion','SerialNumber','ReleaseDate')
W 'board' 'Win32_BaseBoard' @('Manufacturer','Product','SerialNumber')
W 'enc' 'Win32_SystemEnclosure' @('ChassisTypes','SerialNumber','SMBIOSAssetTag')
# The firmware's UUID (SMBIOS system information, type 1), all zeros where the firmware has none:
# Microsoft Learn, Win32_ComputerSystemProduct class, UUID. It tells PCs apart whose serial
# number the maker never filled in.
W 'csp' 'Win32_ComputerSystemProduct' @('UUID')
W 'os' 'Win32_OperatingSystem' @('Caption','Version','BuildNumber','OSArchitecture','InstallDate','LastBootUpTime','LocalDateTime','RegisteredUser','Organization','SerialNumber','CSDVersion','ProductType')
try {
    $k = Get-ItemProperty -LiteralPath 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion' -ErrorAction Stop
    Out-Obj 'winreg' $k @('ProductName','EditionID','DisplayVersion','ReleaseId','CurrentBuild','UBR')
} catch { }
try {
    # Firmware type 1 is legacy BIOS, 2 UEFI (absent before Windows 8); the Secure Boot key
    # exists only on UEFI, where 0 means off but capable.
    $ctl = Get-ItemProperty -LiteralPath 'HKLM:\SYSTEM\CurrentControlSet\Control' -ErrorAction Stop
    $sbKey = 'HKLM:\SYSTEM\CurrentControlSet\Control\SecureBoot\State'
    $sb = ''
    if (Test-Path -LiteralPath $sbKey) {
        $sb = '' + (Get-ItemProperty -LiteralPath $sbKey -ErrorAction Stop).UEFISecureBootEnabled
    }
    $type = '' + $ctl.PEFirmwareType
    Write-Output '@@fw'
    Write-Output ('PEFirmwareType=' + $type)
    Write-Output ('UEFISecureBootEnabled=' + $sb)
} catch { }

Write-Output '@@step=Processor and memory'
W 'cpu' 'Win32_Processor' @('Name','Manufacturer','NumberOfCores','NumberOfLogicalProcessors','MaxClockSpeed','SocketDesignation')
W 'ram' 'Win32_PhysicalMemory' @('Capacity','Speed','ConfiguredClockSpeed','Manufacturer','PartNumber','SerialNumber','DeviceLocator','SMBIOSMemoryType','MemoryType','FormFactor')
W 'ramarr' 'Win32_PhysicalMemoryArray' @('MemoryDevices','MaxCapacity','MaxCapacityEx','Use')
# The caption carries the CPUID family, model and stepping; DataWidth is the processor's own.
W 'cpuid' 'Win32_Processor' @('Caption','DataWidth')

Write-Output '@@step=Disks'
W 'disk' 'Win32_DiskDrive' @('Index','Model','Size','InterfaceType','MediaType','SerialNumber','Status','FirmwareRevision')
W 'pdisk' 'MSFT_PhysicalDisk' @('DeviceId','FriendlyName','MediaType','BusType','HealthStatus','Size','SpindleSpeed') 'root\Microsoft\Windows\Storage'
W 'vol' 'Win32_LogicalDisk' @('DeviceID','VolumeName','FileSystem','Size','FreeSpace','DriveType') 'root\cimv2' 'DriveType=3'
# Which partition, and so which disk, holds each drive letter.
W 'ldpart' 'Win32_LogicalDiskToPartition' @('Antecedent','Dependent')

Write-Output '@@step=Display and network'
W 'gpu' 'Win32_VideoController' @('Name','AdapterRAM','DriverVersion','CurrentHorizontalResolution','CurrentVerticalResolution')
try {
    foreach ($m in @(Get-WmiObject -Namespace 'root\wmi' -Class 'WmiMonitorID' -ErrorAction Stop)) {
        # Decoded before the header is printed, so a failure never leaves half a record.
        $name = Convert-Codes $m.UserFriendlyName
        $maker = Convert-Codes $m.ManufacturerName
        $serial = Convert-Codes $m.SerialNumberID
        Write-Output '@@mon'
        Write-Output ('Name=' + $name)
        Write-Output ('Maker=' + $maker)
        Write-Output ('Serial=' + $serial)
    }
} catch { }
W 'net' 'Win32_NetworkAdapterConfiguration' @('Description','MACAddress','IPAddress','DefaultIPGateway','DNSServerSearchOrder','DHCPEnabled') 'root\cimv2' 'IPEnabled=TRUE'

Write-Output '@@step=Security and battery'
W 'av' 'AntiVirusProduct' @('displayName','productState') 'root\SecurityCenter2'
W 'bat' 'Win32_Battery' @('Name','EstimatedChargeRemaining','BatteryStatus')
W 'batfull' 'BatteryFullChargedCapacity' @('FullChargedCapacity') 'root\wmi'
W 'batdesign' 'BatteryStaticData' @('DesignedCapacity') 'root\wmi'
try {
    foreach ($h in @(Get-WmiObject -Namespace 'root\cimv2' -Class 'Win32_QuickFixEngineering' -ErrorAction Stop)) {
        # PowerShell's type data replaces InstalledOn with a date parsed in the user's culture
        # (empty when that fails); psbase reaches the text that WMI itself holds.
        # Both are made text before the header, so a failure never leaves half a record.
        $id = '' + $h.HotFixID
        $on = '' + $h.psbase.Properties['InstalledOn'].Value
        Write-Output '@@hotfix'
        Write-Output ('HotFixID=' + $id)
        Write-Output ('InstalledOn=' + $on)
    }
} catch { }
try {
    # Always a record when the query works, so that "no TPM switched on" differs from "could not
    # ask". The device name is localised on some systems.
    $tpm = @(Get-WmiObject -Namespace 'root\cimv2' -Class 'Win32_PnPEntity' -Filter "Service='TPM'" -ErrorAction Stop)
    $tpmName = ''
    if ($tpm.Count -gt 0) { $tpmName = (('' + $tpm[0].Name) -replace '[\r\n\t]+', ' ').Trim() }
    Write-Output '@@tpm'
    Write-Output ('Count=' + $tpm.Count)
    Write-Output ('Name=' + $tpmName)
} catch { }

# The security settings in the registry, one row each: tag, name printed, key, value and what is
# read of it ('value' its text, 'name' whether a value of that name exists). A tag's rows print as
# one record; a key or value that is absent prints as empty (or False), and a key that exists but
# cannot be read fails the whole tag with its error marker. Group policy keeps the private
# profile's firewall under PrivateProfile, the local settings under StandardProfile.
# The stored sign-in password is never read: only its name is looked for among the key's names.
$settings = @(
    @('uac', 'EnableLUA', 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System', 'EnableLUA', 'value'),
    @('rdp', 'fDenyTSConnections', 'HKLM:\SYSTEM\CurrentControlSet\Control\Terminal Server', 'fDenyTSConnections', 'value'),
    @('rdp', 'PolicyDenyTSConnections', 'HKLM:\SOFTWARE\Policies\Microsoft\Windows NT\Terminal Services', 'fDenyTSConnections', 'value'),
    @('rdp', 'UserAuthentication', 'HKLM:\SYSTEM\CurrentControlSet\Control\Terminal Server\WinStations\RDP-Tcp', 'UserAuthentication', 'value'),
    @('rdp', 'PolicyUserAuthentication', 'HKLM:\SOFTWARE\Policies\Microsoft\Windows NT\Terminal Services', 'UserAuthentication', 'value'),
    @('autologon', 'AutoAdminLogon', 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon', 'AutoAdminLogon', 'value'),
    @('autologon', 'DefaultPassword', 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon', 'DefaultPassword', 'name'),
    @('firewall', 'Domain', 'HKLM:\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy\DomainProfile', 'EnableFirewall', 'value'),
    @('firewall', 'Private', 'HKLM:\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy\StandardProfile', 'EnableFirewall', 'value'),
    @('firewall', 'Public', 'HKLM:\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy\PublicProfile', 'EnableFirewall', 'value'),
    @('firewall', 'PolicyDomain', 'HKLM:\SOFTWARE\Policies\Microsoft\WindowsFirewall\DomainProfile', 'EnableFirewall', 'value'),
    @('firewall', 'PolicyPrivate', 'HKLM:\SOFTWARE\Policies\Microsoft\WindowsFirewall\PrivateProfile', 'EnableFirewall', 'value'),
    @('firewall', 'PolicyPublic', 'HKLM:\SOFTWARE\Policies\Microsoft\WindowsFirewall\PublicProfile', 'EnableFirewall', 'value'),
    @('wuauserv', 'Start', 'HKLM:\SYSTEM\CurrentControlSet\Services\wuauserv', 'Start', 'value'),
    @('smb1', 'Server', 'HKLM:\SYSTEM\CurrentControlSet\Services\LanmanServer\Parameters', 'SMB1', 'value'),
    @('smb1', 'ClientStart', 'HKLM:\SYSTEM\CurrentControlSet\Services\mrxsmb10', 'Start', 'value'),
    @('screenlock', 'InactivityTimeoutSecs', 'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System', 'InactivityTimeoutSecs', 'value'),
    @('screenlock', 'ScreenSaveActive', 'HKCU:\Control Panel\Desktop', 'ScreenSaveActive', 'value'),
    @('screenlock', 'ScreenSaverIsSecure', 'HKCU:\Control Panel\Desktop', 'ScreenSaverIsSecure', 'value'),
    @('screenlock', 'ScreenSaveTimeOut', 'HKCU:\Control Panel\Desktop', 'ScreenSaveTimeOut', 'value'),
    @('screenlock', 'PolicyScreenSaveActive', 'HKCU:\Software\Policies\Microsoft\Windows\Control Panel\Desktop', 'ScreenSaveActive', 'value'),
    @('screenlock', 'PolicyScreenSaverIsSecure', 'HKCU:\Software\Policies\Microsoft\Windows\Control Panel\Desktop', 'ScreenSaverIsSecure', 'value'),
    @('screenlock', 'PolicyScreenSaveTimeOut', 'HKCU:\Software\Policies\Microsoft\Windows\Control Panel\Desktop', 'ScreenSaveTimeOut', 'value')
)
foreach ($t in @('uac', 'rdp', 'autologon', 'firewall', 'wuauserv', 'smb1', 'screenlock')) {
    try {
        # Printed only when every row of the tag was read, so a failure never leaves half a record.
        $record = New-Object PSObject
        $names = @()
        foreach ($row in $settings) {
            if ($row[0] -ne $t) { continue }
            $v = ''
            if ($row[4] -eq 'name') { $v = 'False' }
            if (Test-Path -LiteralPath $row[2]) {
                $present = @((Get-Item -LiteralPath $row[2] -ErrorAction Stop).Property)
                if ($row[4] -eq 'name' -and $present -contains $row[3]) {
                    $v = 'True'
                } elseif ($row[4] -eq 'value' -and $present -contains $row[3]) {
                    $name = $row[3]
                    $v = (Get-ItemProperty -LiteralPath $row[2] -Name $name -ErrorAction Stop).$name
                }
            }
            Add-Member -InputObject $record -MemberType NoteProperty -Name $row[1] -Value $v
            $names += $row[1]
        }
        Out-Obj $t $record $names
    } catch {
        Out-Err $t
    }
}
try {
    # whoami lists the groups of the user's token by SID, also the Administrators group that User
    # Account Control holds back from a program that is not elevated; the group's name is
    # translated, its SID S-1-5-32-544 is the same everywhere. The token is read, not the group's
    # members, so a domain PC answers at once.
    $groups = @(& ($env:SystemRoot + '\System32\whoami.exe') /groups /fo csv /nh)
    if ($LASTEXITCODE -ne 0 -or $groups.Count -eq 0) { throw 'whoami gave no groups' }
    $admin = $false
    foreach ($g in $groups) { if (('' + $g) -like '*"S-1-5-32-544"*') { $admin = $true } }
    Write-Output '@@admin'
    Write-Output ('Administrator=' + $admin)
} catch {
    Out-Err 'admin'
}
try {
    # The built-in guest account is the local one whose SID ends in -501, whatever it is called;
    # LocalAccount keeps a domain PC from listing the domain's accounts. Always a record when the
    # query works, so that "no guest account" differs from "could not ask".
    $guest = @(Get-WmiObject -Namespace 'root\cimv2' -Class 'Win32_UserAccount' -Filter "LocalAccount=True AND SID LIKE '%-501'" -ErrorAction Stop)
    $guestOff = ''
    if ($guest.Count -gt 0) { $guestOff = '' + $guest[0].Disabled }
    Write-Output '@@guest'
    Write-Output ('Count=' + $guest.Count)
    Write-Output ('Disabled=' + $guestOff)
} catch {
    Out-Err 'guest'
}
try {
    # Enabled local accounts that need no password, by name; the count first, so that "none"
    # differs from "could not ask" and a list cut short is seen.
    $nopw = @(Get-WmiObject -Namespace 'root\cimv2' -Class 'Win32_UserAccount' -Filter 'LocalAccount=True AND Disabled=False AND PasswordRequired=False' -ErrorAction Stop)
    $nopwNames = @()
    foreach ($u in $nopw) { $nopwNames += (('' + $u.Name) -replace '[\r\n\t]+', ' ').Trim() }
    Write-Output '@@nopw'
    Write-Output ('Count=' + $nopwNames.Count)
    foreach ($n in $nopwNames) {
        Write-Output '@@nopwuser'
        Write-Output ('Name=' + $n)
    }
} catch {
    Out-Err 'nopw'
}
try {
    # The shell gives the system drive's BitLocker protection to a standard user. Constrained
    # Language Mode refuses the COM object, and an edition without BitLocker has no value: both
    # leave the protection unknown.
    $shell = New-Object -ComObject 'Shell.Application' -ErrorAction Stop
    $drive = '' + $env:SystemDrive
    $folder = $shell.NameSpace($drive + '\')
    if ($null -eq $folder) { throw 'no such drive' }
    $protection = '' + $folder.Self.ExtendedProperty('System.Volume.BitLockerProtection')
    Write-Output '@@bitlocker'
    Write-Output ('Drive=' + $drive)
    Write-Output ('Protection=' + $protection)
} catch {
    Out-Err 'bitlocker'
}

Write-Output '@@step=Windows and Office licence'
W 'lic' 'SoftwareLicensingProduct' @('Name','Description','LicenseStatus','PartialProductKey','ApplicationID','ProductKeyChannel') 'root\cimv2' 'PartialProductKey IS NOT NULL'
try {
    $svc = @(Get-WmiObject -Namespace 'root\cimv2' -Class 'SoftwareLicensingService' -ErrorAction Stop)
    if ($svc.Count -gt 0) {
        Write-Output '@@oa3'
        Write-Output ('Key=' + $svc[0].OA3xOriginalProductKey)
        Write-Output ('Desc=' + $svc[0].OA3xOriginalProductKeyDescription)
        Write-Output ('Version=' + $svc[0].Version)
    }
} catch { }
try {
    $d = (Get-ItemProperty -LiteralPath 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion' -ErrorAction Stop).DigitalProductId
    if ($null -ne $d -and @($d).Count -gt 0) {
        Write-Output '@@dpid'
        Write-Output ('Bytes=' + (@($d) -join ','))
    }
} catch { }
try {
    $c2r = 'HKLM:\SOFTWARE\Microsoft\Office\ClickToRun\Configuration'
    if (Test-Path -LiteralPath $c2r) {
        $v = Get-ItemProperty -LiteralPath $c2r -ErrorAction Stop
        # A key without values reads as nothing, yet it exists: it still gets its record.
        if ($null -eq $v) { $v = New-Object PSObject }
        Out-Obj 'c2r' $v @('ProductReleaseIds','Platform','VersionToReport','UpdateChannel','CDNBaseUrl')
    }
} catch { }

Write-Output '@@step=Installed software'
$uninstall = @(
    'HKLM:\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\*',
    'HKLM:\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\*',
    'HKCU:\Software\Microsoft\Windows\CurrentVersion\Uninstall\*'
)
foreach ($path in $uninstall) {
    # No -ErrorAction Stop here: one unreadable subkey must not hide the rest of its list.
    try {
        foreach ($entry in @(Get-ItemProperty -Path $path)) {
            if ([string]$entry.DisplayName -eq '') { continue }
            if ($entry.SystemComponent -eq 1) { continue }
            if ([string]$entry.ParentKeyName -ne '') { continue }
            Out-Obj 'sw' $entry @('DisplayName','DisplayVersion','Publisher','InstallDate')
        }
    } catch { }
}

Write-Output '@@end'
